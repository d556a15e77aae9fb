#pragma once
#include <QString>

// The program's settings: sixteen text keys of section "judge" in the settings file.
// The only reader and writer of that file.
class TGlobal {
public:
    TGlobal(); // path from the executable's name, then LoadSettings
    explicit TGlobal(const QString& settingsFile);
    ~TGlobal(); // saves; a failure to write is swallowed here (nothing is left to tell)

    void LoadSettings();
    void SaveSettings();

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
    static const Key Keys[16];
};

// The one settings object of the run.
extern TGlobal* AppGlobal;
