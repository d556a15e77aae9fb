#!/usr/bin/python3
# Makes password.xls: the workbook of protected-structure.fods saved by LibreOffice with a
# password of its own ("feebook"). Needs LibreOffice's Python bridge (python3-uno):
#   /usr/bin/python3 tests/data/make-password.py
import os
import subprocess
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


here = os.path.dirname(os.path.abspath(__file__))
profile = tempfile.mkdtemp()
pipe = "feebook%d" % os.getpid()
office = subprocess.Popen(["soffice", "--headless", "--invisible", "--norestore",
                           "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
                           "--accept=pipe,name=%s;urp;" % pipe])
resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
    "com.sun.star.bridge.UnoUrlResolver", uno.getComponentContext())
for _ in range(240):
    try:
        context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        break
    except NoConnectException:
        time.sleep(0.5)
desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
book = desktop.loadComponentFromURL(
    uno.systemPathToFileUrl(os.path.join(here, "protected-structure.fods")), "_blank", 0, (prop("Hidden", True),))
book.storeToURL(uno.systemPathToFileUrl(os.path.join(here, "password.xls")),
                (prop("FilterName", "MS Excel 97"), prop("Password", "feebook")))
book.close(True)
try:
    desktop.terminate()
except Exception:
    pass  # the office ends before it answers
office.wait()
