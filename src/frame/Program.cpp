#include "frame/Program.h"
#include "core/data/DatabaseFiles.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/TGlobal.h"
#include "frame/QtUi.h"
#include "frame/TFormmain.h"
#include "pages/login/TFormdl.h"
#include "pages/login/TFormmmxg.h"
#include "widgets/FeebookApplication.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Program {
int run(int argc, char** argv) {
    FeebookApplication app(argc, argv);
    // Qt's own dialogs (print, file choosers, message buttons) speak the program's language.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);
    QtUi ui;
    Ui::install(&ui);
    AppGlobal = new TGlobal();
    // The data module comes first: the pages bind their grids to its queries when they are built.
    dbhouse = new Tdbhouse();
    Formmain = new TFormmain();
    TFormmain::AfterDisconnect = DatabaseFiles::AutoBackupOnClose;
    Formmmxg = new TFormmmxg(Formmain);
    Formdl = new TFormdl(Formmain);
    int rc = 0;
    bool shown = false;
    FeebookApplication::guarded([&] { shown = Formmain->FormShow(); });
    if (shown) {
        Formmain->show();
        rc = app.exec();
    }
    delete Formmain;
    delete dbhouse;
    delete AppGlobal; // saves the settings once more
    AppGlobal = nullptr;
    Ui::install(nullptr);
    return rc;
}
} // namespace Program
