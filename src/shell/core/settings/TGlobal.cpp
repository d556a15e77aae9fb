/*
 * Keeps the program's settings as string fields of TGlobal, driven by Keys, a table that pairs
 * each settings key with a member pointer and a default. Loading reads every key from the settings
 * file, falling back on the default. Saving writes all keys back, and the destructor saves without
 * letting an error escape.
 */
#include "shell/core/settings/TGlobal.h"
#include "shell/core/settings/AppPaths.h"
#include "shell/core/settings/IniFile.h"

TGlobal* AppGlobal = nullptr;

// The bound 16 must equal the number of rows, since both loops run over every entry. Adding a
// setting takes a field and a row here.
const TGlobal::Key TGlobal::Keys[16] = {
    {"str_zg", &TGlobal::str_zg, ""},
    {"str_kj", &TGlobal::str_kj, ""},
    {"str_skr", &TGlobal::str_skr, ""},
    {"str_bt", &TGlobal::str_bt, ""},
    {"str_qy", &TGlobal::str_qy, ""},
    {"strdyf", &TGlobal::strdyf, "N"},
    {"strdyfs1", &TGlobal::strdyfs1, "Y"},
    {"strdyfs2", &TGlobal::strdyfs2, "N"},
    {"str_crkr", &TGlobal::str_crkr, ""},
    {"str_zdr", &TGlobal::str_zdr, ""},
    {"strbtr", &TGlobal::strbtr, "收据收据专用票据"},
    {"strautopath", &TGlobal::strautopath, ""},
    {"strdydx", &TGlobal::strdydx, "2"},
    {"strjxz1", &TGlobal::strjxz1, "1、以上费用为不含税价格,家长如需开发票需另加总额的3%"},
    {"strjxz2", &TGlobal::strjxz2, "2、请学生按时到校上课。"},
    {"strjczy", &TGlobal::strjczy, "086"},
};

TGlobal::TGlobal() : TGlobal(AppPaths::settingsFile()) {}

TGlobal::TGlobal(const QString& settingsFile) : SettingsFile(settingsFile) {
    LoadSettings();
}

TGlobal::~TGlobal() {
    // A destructor must not throw, so a failed save is dropped silently.
    try {
        SaveSettings();
    } catch (...) {
    }
}

void TGlobal::LoadSettings() {
    const IniFile ini(SettingsFile);
    for (const Key& k : Keys)
        this->*k.field = ini.read("judge", k.name, QString::fromUtf8(k.defaultValue));
}

void TGlobal::SaveSettings() {
    QList<QPair<QString, QString>> values;
    for (const Key& k : Keys)
        values.append({QString::fromLatin1(k.name), this->*k.field});
    // The section name differs in case from the one read; IniFile matches section names without
    // regard to case.
    IniFile(SettingsFile).write("Judge", values);
}
