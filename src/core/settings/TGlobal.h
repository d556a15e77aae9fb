#pragma once
#include <QString>
#include <initializer_list>

// The program's settings: sixteen text keys of section "judge" in the settings file.
// The only reader and writer of that file. Several copies of the program may share the file
// (two desks on one program folder): each writes only what it changed itself.
class TGlobal {
public:
    TGlobal(); // path from the executable's name, then LoadSettings
    explicit TGlobal(const QString& settingsFile);
    ~TGlobal(); // saves; a failure to write is swallowed here (nothing is left to tell)

    void LoadSettings();
    // Writes the keys whose value this copy changed since it last read or wrote them, and the keys
    // the file lacks, over what the file holds at this moment: a key another copy wrote meanwhile
    // stays as that copy wrote it. `saved`: keys whose value is news even when this copy had it
    // already (the number of the latest login, a folder just chosen), written in any case. A value
    // the file cannot hold (see canHold) is never written; where the user types one, it is refused
    // before anything is stored (RefuseUnstorable).
    void SaveSettings(std::initializer_list<QString TGlobal::*> saved = {});

    // True when the settings file can hold the text as it is (GBK has every character of it).
    static bool canHold(const QString& text);
    // "“text”含有无法保存的字符，请修改后再保存。"
    static QString UnstorableMessage(const QString& text);
    // Shows UnstorableMessage and ends the action when the file cannot hold the text.
    static void RefuseUnstorable(const QString& text);

    QString SettingsFile;

    QString str_zg;
    QString str_kj;
    QString str_skr;
    QString str_bt;
    QString str_qy;
    QString strdyf;
    QString strdyfs1;
    QString strdyfs2;
    QString str_crkr;
    QString str_zdr;
    QString strbtr;
    QString strautopath;
    QString strdydx;
    QString strjxz1;
    QString strjxz2;
    QString strjczy;

    struct Key {
        const char* name;
        QString TGlobal::*field;
        const char* defaultValue;
    };
    // The keys in the order they are written.
    static constexpr int KeyCount = 16;
    static const Key Keys[KeyCount];

private:
    // Each key's value as this copy last read it from the file or wrote it there.
    QString m_known[KeyCount];
};

// The one settings object of the run.
extern TGlobal* AppGlobal;
