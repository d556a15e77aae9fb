#!/usr/bin/python3
# Makes the workbooks encrypted with RC4 CryptoAPI, as Excel 2003 and later save a workbook whose
# structure is protected, from the plain cryptoapi-plain.xls:
#   cryptoapi-128.xls       built-in password "VelvetSweatshop", 128-bit keys, version 4.2
#   cryptoapi-40.xls        built-in password, 40-bit keys (padded with zeros to 128 bits), version 2.2
#   cryptoapi-password.xls  a password of its own, "secret", 128-bit keys, version 4.2
# Then checks each with independent readers: msoffcrypto-tool must decrypt it with its password
# to the plain workbook (and the last not with the built-in one); LibreOffice must open
# cryptoapi-128.xls without a password and show the plain workbook's cells, and must not open
# cryptoapi-password.xls. LibreOffice opens no 40-bit file of this kind (it keys RC4 with 128 bits
# of the hash whatever the key size) nor one of version 2.2, so cryptoapi-40.xls is not
# given to it.
# Needs the Debian packages python3-msoffcrypto-tool (with python3-olefile) and LibreOffice:
#   /usr/bin/python3 tests/data/make-cryptoapi.py
import hashlib
import io
import os
import struct
import subprocess
import tempfile

import msoffcrypto
import olefile

HERE = os.path.dirname(os.path.abspath(__file__))
BLOCK = 1024
FILEPASS, BOF, BOUNDSHEET, EXTSST, INDEX = 0x002F, 0x0809, 0x0085, 0x00FF, 0x020B
# Left in the clear: BOF, FILEPASS, USREXCL, FILELOCK, INTERFACEHDR, RRDINFO, RRDHEAD.
CLEAR = {BOF, FILEPASS, 0x0194, 0x0195, 0x00E1, 0x0196, 0x0138}


def rc4(key):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    i = j = 0
    while True:
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        yield s[(s[i] + s[j]) & 0xFF]


def block_key(password, salt, key_bits, block):
    h0 = hashlib.sha1(salt + password.encode("utf-16-le")).digest()
    key = hashlib.sha1(h0 + struct.pack("<I", block)).digest()[:key_bits // 8]
    return key + b"\0" * 11 if key_bits == 40 else key


def records(stream):
    pos = 0
    while pos < len(stream):
        rtype, length = struct.unpack_from("<HH", stream, pos)
        yield pos, rtype, length
        pos += 4 + length


def file_pass(password, key_bits, major, salt, verifier):
    csp = "Microsoft %s Cryptographic Provider v1.0" % ("Enhanced" if key_bits == 128 else "Base")
    flags = 0x04  # fCryptoAPI
    header = struct.pack("<8I", flags, 0, 0x6801, 0x8004, key_bits, 1, 0, 0) + (csp + "\0").encode("utf-16-le")
    keys = rc4(block_key(password, salt, key_bits, 0))
    plain = verifier + hashlib.sha1(verifier).digest()
    sealed = bytes(b ^ next(keys) for b in plain)
    body = (struct.pack("<HHHII", 1, major, 2, flags, len(header)) + header +
            struct.pack("<I", 16) + salt + sealed[:16] + struct.pack("<I", 20) + sealed[16:])
    return struct.pack("<HH", FILEPASS, len(body)) + body


def first_record_end(stream):
    return 4 + struct.unpack_from("<H", stream, 2)[0]


# Adds shift to the stream positions that the workbook keeps: each sheet's BOF, the shared
# strings' index, the row blocks of a sheet.
def move_positions(stream, shift):
    out = bytearray(stream)
    for pos, rtype, length in records(stream):
        if rtype == BOUNDSHEET:
            offsets = [pos + 4]
        elif rtype == EXTSST:
            offsets = range(pos + 6, pos + 4 + length, 8)
        elif rtype == INDEX:
            offsets = range(pos + 16, pos + 4 + length, 4)
        else:
            continue
        for at in offsets:
            value = struct.unpack_from("<I", out, at)[0]
            if value:
                struct.pack_into("<I", out, at, value + shift)
    return bytes(out)


# FILEPASS goes right after the first BOF.
def insert_file_pass(stream, record):
    first = first_record_end(stream)
    return move_positions(stream[:first] + record + stream[first:], len(record))


# Record data is encrypted by its position in the stream, the key changing every 1024 bytes;
# headers, the records in CLEAR and each sheet's position stay as they are.
def encrypt(stream, password, salt, key_bits):
    out = bytearray(stream)
    for pos, rtype, length in records(stream):
        begin = pos + 4 + (4 if rtype == BOUNDSHEET else 0)
        if rtype in CLEAR:
            continue
        for at in range(begin, pos + 4 + length):
            out[at] ^= key_byte(password, salt, key_bits, at)
    return bytes(out)


_stream_cache = {}


def key_byte(password, salt, key_bits, at):
    block = at // BLOCK
    name = (password, salt, key_bits, block)
    if name not in _stream_cache:
        keys = rc4(block_key(password, salt, key_bits, block))
        _stream_cache[name] = bytes(next(keys) for _ in range(BLOCK))
    return _stream_cache[name][at % BLOCK]


# A compound file of 512-byte sectors holding the one stream "Workbook": its sectors, then one
# directory sector, then the FAT.
def compound_file(workbook):
    assert len(workbook) >= 4096, "a smaller stream would belong in the mini stream"
    free, end, fat_sect, no_stream = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF
    data_sectors = (len(workbook) + 511) // 512
    fat_sectors = 1
    while (data_sectors + 1 + fat_sectors) > fat_sectors * 128:
        fat_sectors += 1
    directory = data_sectors
    fat = list(range(1, data_sectors)) + [end, end] + [fat_sect] * fat_sectors
    fat += [free] * (fat_sectors * 128 - len(fat))

    def entry(name, kind, child, start, size):
        encoded = (name + "\0").encode("utf-16-le") if name else b""
        return (encoded.ljust(64, b"\0") + struct.pack("<HBB3I", len(encoded), kind, 1 if name else 0,
                                                       no_stream, no_stream, child) +
                b"\0" * 16 + struct.pack("<I", 0) + b"\0" * 16 + struct.pack("<IQ", start, size))

    entries = (entry("Root Entry", 5, 1, end, 0) + entry("Workbook", 2, no_stream, 0, len(workbook)) +
               entry("", 0, no_stream, 0, 0) * 2)
    difat = list(range(directory + 1, directory + 1 + fat_sectors)) + [free] * (109 - fat_sectors)
    header = (bytes.fromhex("D0CF11E0A1B11AE1") + b"\0" * 16 +
              struct.pack("<HHHHH6sIIIIIIIII", 0x3E, 3, 0xFFFE, 9, 6, b"\0" * 6, 0, fat_sectors, directory,
                          0, 4096, end, 0, end, 0) + struct.pack("<109I", *difat))
    return (header + workbook.ljust(data_sectors * 512, b"\0") + entries +
            struct.pack("<%dI" % len(fat), *fat))


def workbook_stream(path):
    with olefile.OleFileIO(path) as ole:
        return ole.openstream("Workbook").read()


def cells_as_csv(path, folder):
    subprocess.run(["soffice", "-env:UserInstallation=file://" + folder + "/profile", "--headless",
                    "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", folder, path],
                   check=True, capture_output=True, timeout=300)
    csv = os.path.join(folder, os.path.splitext(os.path.basename(path))[0] + ".csv")
    if not os.path.exists(csv):
        return None
    with open(csv, "rb") as f:
        return f.read()


def check(path, plain, with_file_pass, password):
    decrypted = io.BytesIO()
    with open(path, "rb") as f:
        office = msoffcrypto.OfficeFile(f)
        office.load_key(password=password)
        office.decrypt(decrypted)
        if password != "VelvetSweatshop":
            try:
                f.seek(0)
                msoffcrypto.OfficeFile(f).load_key(password="VelvetSweatshop")
                raise SystemExit(path + ": opened with the built-in password")
            except msoffcrypto.exceptions.InvalidKeyError:
                pass
    decrypted.seek(0)
    stream = olefile.OleFileIO(decrypted).openstream("Workbook").read()
    # msoffcrypto writes the FILEPASS record back as one of type 0 holding zeros: take it out again.
    first, length = first_record_end(plain), len(with_file_pass) - len(plain)
    if stream[first:first + length] != struct.pack("<HH", 0, length - 4) + bytes(length - 4) or \
            move_positions(stream[:first] + stream[first + length:], -length) != plain:
        raise SystemExit(path + ": msoffcrypto does not decrypt it to the plain workbook")
    print(path + ": msoffcrypto-tool decrypts it with %r to the plain workbook" % password)


def main():
    plain_path = os.path.join(HERE, "cryptoapi-plain.xls")
    plain = workbook_stream(plain_path)
    libreoffice = []
    for name, password, key_bits, major, opens in (
            ("cryptoapi-128.xls", "VelvetSweatshop", 128, 4, True),
            ("cryptoapi-40.xls", "VelvetSweatshop", 40, 2, None),
            ("cryptoapi-password.xls", "secret", 128, 4, False)):
        seed = hashlib.sha1(name.encode()).digest()
        salt, verifier = seed[:16], hashlib.sha1(seed).digest()[:16]
        with_file_pass = insert_file_pass(plain, file_pass(password, key_bits, major, salt, verifier))
        path = os.path.join(HERE, name)
        with open(path, "wb") as f:
            f.write(compound_file(encrypt(with_file_pass, password, salt, key_bits)))
        check(path, plain, with_file_pass, password)
        if opens is not None:
            libreoffice.append((path, opens))
    with tempfile.TemporaryDirectory() as folder:
        expected = cells_as_csv(plain_path, folder)
        for path, opens in libreoffice:
            cells = cells_as_csv(path, folder)
            if opens and cells != expected:
                raise SystemExit(path + ": LibreOffice does not show the plain workbook's cells")
            if not opens and cells is not None:
                raise SystemExit(path + ": LibreOffice opens it without its password")
            print(path + (": LibreOffice opens it without a password and shows the plain cells" if opens
                          else ": LibreOffice does not open it without its password"))


main()
