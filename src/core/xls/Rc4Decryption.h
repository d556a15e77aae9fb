#pragma once
#include <QByteArray>

namespace Biff {
class Record;

// Excel encrypts a workbook whose structure is protected with its built-in password
// "VelvetSweatshop", which every spreadsheet program opens without asking. Given the FILEPASS
// record, decrypts the whole workbook stream in place when it is RC4 or RC4 CryptoAPI under that
// password; false, leaving the stream as it was, for a password of the workbook's own or an
// encryption not read here.
bool decryptWithDefaultPassword(Record& filePass, QByteArray& stream);
} // namespace Biff
