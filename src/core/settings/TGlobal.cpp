/*
 * Keeps sixteen settings in QString members, with Keys tying each member by pointer to its key
 * name and default, so loading and saving are each one loop over the table. m_known holds each
 * value as this copy last read or wrote it. SaveSettings compares against m_known to write only
 * this copy's changes, the keys the file lacks, and the keys named in `saved`. The destructor
 * saves once more and discards any error.
 */
#include "core/settings/TGlobal.h"
#include "core/Ui.h"
#include "core/settings/AppPaths.h"
#include "core/settings/IniFile.h"
#include "core/text/Gbk.h"

#include <QDir>
#include <algorithm>

TGlobal* AppGlobal = nullptr;

const TGlobal::Key TGlobal::Keys[KeyCount] = {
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
    try {
        SaveSettings();
    } catch (...) {
    }
}

void TGlobal::LoadSettings() {
    const IniFile ini(SettingsFile);
    // Said once, at the start; the first save puts a settings file in its place.
    if (ini.notAFile())
        Ui::message(QStringLiteral("设置文件“%1”不是普通文件，程序不能读取它，本次按默认设置运行。")
                        .arg(QDir::toNativeSeparators(SettingsFile)),
                    QString(), MessageIcon::Warning);
    for (int i = 0; i < KeyCount; ++i) {
        const Key& k = Keys[i];
        m_known[i] = ini.read("judge", k.name, QString::fromUtf8(k.defaultValue));
        // Assigns through the member pointer, so member, name and default stay paired only by the
        // table row.
        this->*k.field = m_known[i];
    }
}

void TGlobal::SaveSettings(std::initializer_list<QString TGlobal::*> saved) {
    // Read now, not when this copy started: another copy may have saved since.
    IniFile ini(SettingsFile);
    QList<QPair<QString, QString>> values;
    QList<int> written;
    for (int i = 0; i < KeyCount; ++i) {
        const Key& k = Keys[i];
        const QString& value = this->*k.field;
        const QString name = QString::fromLatin1(k.name);
        // For example, a key this copy never changed but that the file does not hold yet is
        // written with its loaded default; a key another copy changed and this one did not is left
        // alone.
        const bool wanted = value != m_known[i] || !ini.value("judge", name) ||
                            std::find(saved.begin(), saved.end(), k.field) != saved.end();
        // Written, it would come back as question marks.
        if (!wanted || !canHold(value)) continue;
        values.append({name, value});
        written.append(i);
    }
    // With nothing to write, the file is not replaced at all.
    if (values.isEmpty()) return;
    // IniFile matches section names without regard to case, so this writes into the section read
    // as "judge" and keeps that section's existing spelling.
    ini.write("Judge", values);
    // m_known is updated only after write returns; if write throws, the keys still differ and the
    // next save tries them again.
    for (int i : written)
        m_known[i] = this->*Keys[i].field;
}

bool TGlobal::canHold(const QString& text) {
    // A character GBK lacks is encoded as '?', so the round trip differs: an emoji fails, while
    // plain Chinese and ASCII text pass.
    return Gbk::decode(Gbk::encode(text)) == text;
}

QString TGlobal::UnstorableMessage(const QString& text) {
    return QStringLiteral("“%1”含有无法保存的字符，请修改后再保存。").arg(text);
}

void TGlobal::RefuseUnstorable(const QString& text) {
    if (!canHold(text)) Ui::refuse(UnstorableMessage(text));
}
