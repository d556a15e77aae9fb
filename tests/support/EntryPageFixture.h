#pragma once
#include "TestEnv.h"
#include "core/settings/TGlobal.h"
#include "frame/TFormmain.h"
#include "pages/receipts/EntryPage.h"

#include <QLineEdit>
#include <QTest>
#include <memory>

// One logged-in, shown and active main window for a whole test program; each case starts from
// a new receipt on the entry page.
struct EntryPageFixture {
    std::unique_ptr<TestEnv> env;
    TFormmain* w = nullptr;
    EntryPage* page = nullptr;

    // Call from initTestCase, after arranging data with arrange(env).
    template <typename Arrange> void start(Arrange arrange) {
        env = std::make_unique<TestEnv>();
        arrange(*env);
        w = env->startMainWindow();
        page = w->entryPage();
        w->show();
    }
    void start() {
        start([](TestEnv&) {});
    }
    void stop() {
        delete w;
        w = nullptr;
        env.reset();
    }
    // Call from init: the paper layout, a new receipt, the window active again after any dialog.
    void newReceipt(const QString& layout = "2") {
        AppGlobal->strdydx = layout;
        page->BitBtn1Click();
        env->ui.clear();
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
    }
    QLineEdit* edit(const QString& name) const { return page->findChild<QLineEdit*>(name); }
    QString text(const QString& name) const { return edit(name)->text(); }
};
