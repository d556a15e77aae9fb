#pragma once
#include "DatabaseEnv.h"

class TFormmain;

// A test's program folder and database, and the main window when a test starts it.
class TestEnv : public DatabaseEnv {
public:
    using DatabaseEnv::DatabaseEnv;
    ~TestEnv() override;

    // Creates the main window and the login dialog, logs in with the given operator, shows nothing.
    TFormmain* startMainWindow(const QString& user = "086", const QString& password = AdminPassword);
    void closeMainWindow();
};
