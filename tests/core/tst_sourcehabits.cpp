#include "TestCases.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {
const QString SourceRoot = QStringLiteral(FEEBOOK_SOURCE_DIR "/src/");

// The floors whose handlers answer the user: a handler may refuse or meet a database error, and an
// exception that leaves a slot is undefined in Qt, so these connect through the guard
// (guardedConnect, onClicked).
const QStringList HandlerFolders = {"pages", "frame"};

// Handlers of the program that a plain connect may still reach, each because nothing leaves it.
const QStringList CatchEverything = {
    "EntryPage::comjeClick",     // a field that is no number stops the sum; it catches that itself
    "EntryPage::Edit101Change",  // likewise for the owed amount
    "PickerDialog::Edit1Change", // runs its query inside FeebookApplication::guarded
    "TFormmain::Timer3Timer",    // only maximizes the window
    "TFormmain::showByCode",     // only brings a tab to the front, whose change runs guarded; direct,
                                 // so the asking page goes on once the tab is in front
};

// Units of those floors that may run statements on a connection of their own, and why.
const QStringList OwnConnections = {
    "pages/login/FirstPasswordDialog.cpp", // runs before the login opens the program's connection
};

struct Connect {
    QString where; // file:line
    QString text;  // the whole call
    QStringList args;
};

QString withoutLineComments(const QString& text) {
    static const QRegularExpression comment(QStringLiteral("//[^\n]*"));
    QString out = text;
    return out.replace(comment, QString());
}

// The arguments of a call whose '(' is at open, split at the commas of its own level.
QStringList argumentsAt(const QString& text, int open, int* end) {
    QStringList args;
    QString current;
    int depth = 0;
    for (int i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '(' || c == '[' || c == '{') {
            if (depth++ > 0) current += c;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0) {
                args << current.trimmed();
                *end = i;
                return args;
            }
            current += c;
        } else if (c == ',' && depth == 1) {
            args << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    *end = int(text.size());
    return args;
}

// The files of a floor, from src/, with their text without line comments.
QList<QPair<QString, QString>> sourcesOf(const QString& folder) {
    QList<QPair<QString, QString>> found;
    QDirIterator it(SourceRoot + folder, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        found.append(
            {it.filePath().mid(SourceRoot.size()), withoutLineComments(QString::fromUtf8(f.readAll()))});
    }
    return found;
}

// A header's text without its template argument lists, so that a member like
// std::function<void()> reads as no function.
QString withoutTemplateArguments(const QString& text) {
    QString out;
    int depth = 0;
    for (const QChar c : text) {
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (depth == 0)
            out += c;
    }
    return out;
}

// Whether a statement at a class's own level declares data: no function, alias, friend, nested
// type or static.
bool declaresData(const QString& statement) {
    static const QRegularExpression notData(
        QStringLiteral("^(static|using|friend|enum|typedef|struct|class|union|template|Q_[A-Z_]+|~)\\b"));
    const QString s = withoutTemplateArguments(statement).simplified();
    if (s.isEmpty() || notData.match(s).hasMatch() || s.contains(QStringLiteral("operator"))) return false;
    return !s.section('=', 0, 0).contains('(');
}

// The classes of a header, each with the public data members it declares ("Class::member"). A
// class shows other units what they call; its controls and state stay inside, and tests find
// controls by their objectName. A struct is a plain value and keeps its fields public.
struct ClassScan {
    int classes = 0;
    QStringList publicData;
};
ClassScan scanClasses(const QString& text) {
    static const QRegularExpression head(
        QStringLiteral("(?<![<,\\w]\\s)(?<!enum )\\bclass\\s+(\\w+)[^;{]*\\{"));
    static const QRegularExpression access(
        QStringLiteral("^(public|protected|private)(\\s+(slots|Q_SLOTS))?$|^(signals|Q_SIGNALS)$"));
    static const QRegularExpression objectMacro(QStringLiteral("\\bQ_OBJECT\\b"));
    ClassScan scan;
    for (auto m = head.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        ++scan.classes;
        const QString name = match.captured(1);
        bool isPublic = false;
        bool afterBody = false;
        QString statement;
        int depth = 1;
        for (int i = int(match.capturedEnd()); i < text.size() && depth > 0; ++i) {
            const QChar c = text[i];
            if (afterBody && !c.isSpace()) {
                // A member initialised in braces ends with ';' after them; a function body does not.
                afterBody = false;
                if (c != ';') statement.clear();
            }
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                if (--depth == 1) afterBody = true;
            } else if (depth == 1 && c == ':' && access.match(statement.trimmed()).hasMatch()) {
                isPublic = statement.trimmed().startsWith(QStringLiteral("public"));
                statement.clear();
            } else if (depth == 1 && c == ';') {
                if (isPublic && declaresData(statement))
                    scan.publicData << name + "::" + statement.simplified();
                statement.clear();
            } else if (depth == 1) {
                statement += c;
                statement.remove(objectMacro);
            }
        }
    }
    return scan;
}

// Every connect( and QObject::connect( of a floor, not guardedConnect( nor disconnect(.
QList<Connect> plainConnects(const QString& folder) {
    static const QRegularExpression call(QStringLiteral("(?<![A-Za-z0-9_])connect\\s*\\("));
    QList<Connect> found;
    for (const auto& [file, text] : sourcesOf(folder)) {
        for (auto m = call.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            int end = 0;
            const int open = int(match.capturedEnd()) - 1;
            Connect c;
            c.args = argumentsAt(text, open, &end);
            c.text = text.mid(match.capturedStart(), end - match.capturedStart() + 1).simplified();
            c.where = file + ':' + QString::number(text.left(match.capturedStart()).count('\n') + 1);
            found << c;
        }
    }
    return found;
}

// Why the call reaches a handler of the program outside the guard; empty when it does not.
// Accepted: a slot of Qt's own classes (&QDialog::reject), a lambda that calls no handler (closing
// the window, done(Yes), limiting a memo, posting work for later, which the application's notify
// guards), and the handlers of CatchEverything. Refused: any other member of a class of the
// program (&Page::BitBtn3Click, &Page::Edit1Change), a lambda that calls a handler (a name ending
// in Click, Change, Changed, Timer, Show, Enter, Exit or KeyPress), and the string form SLOT(...).
QString reachesAHandler(const Connect& c) {
    static const QRegularExpression member(QStringLiteral("&\\s*([A-Za-z_]\\w*)\\s*::\\s*(\\w+)"));
    static const QRegularExpression qtClass(QStringLiteral("^Q[A-Z]"));
    static const QRegularExpression handlerCall(
        QStringLiteral("\\b(\\w+(Click|Change|Changed|Timer|Show|Enter|Exit|KeyPress))\\s*\\("));
    if (c.text.contains(QStringLiteral("SLOT("))) return QStringLiteral("a slot named by its string");
    // connect(sender, signal, functor) or connect(sender, signal, receiver, slot[, type]).
    if (c.args.size() < 3) return QStringLiteral("a call not understood");
    const QString slot = c.args.size() == 3 ? c.args[2] : c.args[3];
    if (slot.startsWith('[') || slot.contains(QStringLiteral("]("))) {
        const auto m = handlerCall.match(slot);
        return m.hasMatch() ? QStringLiteral("a lambda that calls ") + m.captured(1) : QString();
    }
    const auto m = member.match(slot);
    if (!m.hasMatch()) return QString();
    const QString owner = m.captured(1);
    const QString name = owner + "::" + m.captured(2);
    if (qtClass.match(owner).hasMatch() || CatchEverything.contains(name)) return QString();
    return name;
}
} // namespace

class TestSourceHabits : public TestCases {
    Q_OBJECT
private slots:
    // The scan finds the plain connects there are, so an empty result is no false pass.
    void theConnectsAreFound() {
        QList<Connect> all;
        for (const QString& folder : HandlerFolders)
            all << plainConnects(folder);
        QVERIFY2(all.size() > 10, qPrintable(QString::number(all.size())));
        bool seenReject = false;
        for (const Connect& c : all)
            seenReject = seenReject || c.text.contains(QStringLiteral("&QDialog::reject"));
        QVERIFY(seenReject);
    }

    // What the rule takes and refuses, on calls written as the program writes them.
    void theRuleTellsHandlersFromTheRest_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("refused");
        QTest::newRow("qt slot") << "connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject)"
                                 << false;
        QTest::newRow("closing lambda")
            << "connect(BitBtn53, &QPushButton::clicked, this, [this] { window()->close(); })" << false;
        QTest::newRow("listed handler")
            << "connect(Edit101, &QLineEdit::textChanged, this, &EntryPage::Edit101Change)" << false;
        QTest::newRow("click member")
            << "connect(BitBtn1, &QPushButton::clicked, this, &TFormdl::BitBtn1Click)" << true;
        QTest::newRow("qualified")
            << "QObject::connect(BitBtn1, &QPushButton::clicked, this, &TFormdl::BitBtn1Click)" << true;
        QTest::newRow("three arguments")
            << "connect(BitBtn1, &QPushButton::clicked, &TFormdl::BitBtn2Click)" << true;
        QTest::newRow("other handler")
            << "connect(Edit1, &QLineEdit::textChanged, this, &BaseDataPage::DBGrid2CellClick)" << true;
        QTest::newRow("lambda calling a handler")
            << "connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn15Click(false); })" << true;
        QTest::newRow("string form") << "connect(BitBtn1, SIGNAL(clicked()), this, SLOT(BitBtn1Click()))"
                                     << true;
    }
    void theRuleTellsHandlersFromTheRest() {
        QFETCH(QString, call);
        QFETCH(bool, refused);
        Connect c;
        int end = 0;
        c.args = argumentsAt(call, int(call.indexOf('(')), &end);
        c.text = call;
        QCOMPARE(!reachesAHandler(c).isEmpty(), refused);
    }

    // The scan of headers tells a class's public data from the rest, on declarations written as
    // the program writes them.
    void publicDataIsFound_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("found");
        const QString page =
            QStringLiteral("class Page : public PageBase {\n    Q_OBJECT\npublic:\n%1\nprivate:\n"
                           "    QLineEdit* Edit9;\n};\n");
        QTest::newRow("controls") << page.arg("    QLineEdit *Edit1, *Edit2;")
                                  << QStringList{"Page::QLineEdit *Edit1, *Edit2"};
        QTest::newRow("over two lines") << page.arg("    QPushButton *BitBtn1,\n        *BitBtn2;")
                                        << QStringList{"Page::QPushButton *BitBtn1, *BitBtn2"};
        QTest::newRow("array") << page.arg("    QRadioButton* rrbb[4];")
                               << QStringList{"Page::QRadioButton* rrbb[4]"};
        QTest::newRow("state") << page.arg("    bool reloaded = false;")
                               << QStringList{"Page::bool reloaded = false"};
        QTest::newRow("braced state")
            << page.arg("    int selectedIid{0};") << QStringList{"Page::int selectedIid"};
        QTest::newRow("function member") << page.arg("    std::function<void()> onDone;")
                                         << QStringList{"Page::std::function<void()> onDone"};
        QTest::newRow("public slots")
            << page.arg("public slots:\n    QLabel* Label1;") << QStringList{"Page::QLabel* Label1"};
        QTest::newRow("functions and constants")
            << page.arg("    explicit Page(QWidget* parent = nullptr);\n    ~Page() override;\n"
                        "    void activate() override { setRecentDays(Edit1, Edit2, 30); }\n"
                        "    static constexpr int LineCount = 8;\n    using Texts = QStringList;\n"
                        "    const Line& line(int k) const { return m_lines[k - 1]; }\n"
                        "    QLineEdit* edit() const;\n    Page(const Page&) = delete;\n"
                        "    Page& operator=(const Page&) = delete;")
            << QStringList();
        QTest::newRow("nested value type")
            << page.arg("    struct Line {\n        QLineEdit* name;\n        QLineEdit* price;\n    };")
            << QStringList();
        QTest::newRow("protected")
            << "class Page : public PageBase {\nprotected:\n    QVBoxLayout* m_layout;\n};\n"
            << QStringList();
        QTest::newRow("struct") << "struct Fixture {\n    TFormmain* w = nullptr;\n};\n" << QStringList();
        QTest::newRow("enum class") << "enum class ListKind { PaymentMethod, Payee };\n" << QStringList();
        QTest::newRow("second class") << "class A {\npublic:\n    void f();\n};\nclass B : public QDialog "
                                         "{\npublic:\n    QLineEdit* Edit1;\n};\n"
                                      << QStringList{"B::QLineEdit* Edit1"};
    }
    void publicDataIsFound() {
        QFETCH(QString, header);
        QFETCH(QStringList, found);
        QCOMPARE(scanClasses(header).publicData, found);
    }

    // Pages, dialogs and the main window keep their controls and state; other units call their
    // functions, and tests find controls by objectName.
    void windowsKeepTheirControls() {
        int classes = 0;
        QStringList offending;
        for (const QString& folder : HandlerFolders)
            for (const auto& [file, text] : sourcesOf(folder)) {
                if (!file.endsWith(QStringLiteral(".h"))) continue;
                const ClassScan scan = scanClasses(text);
                classes += scan.classes;
                for (const QString& member : scan.publicData)
                    offending << file + ": " + member;
            }
        // The scan sees the classes there are, so an empty result is no false pass.
        QVERIFY2(classes > 30, qPrintable(QString::number(classes)));
        QVERIFY2(offending.isEmpty(),
                 qPrintable("public data in a window's class:\n" + offending.join('\n')));
    }

    void handlersConnectThroughTheGuard() {
        QStringList offending;
        for (const QString& folder : HandlerFolders)
            for (const Connect& c : plainConnects(folder)) {
                const QString why = reachesAHandler(c);
                if (!why.isEmpty()) offending << c.where + ": " + why + "\n    " + c.text;
            }
        QVERIFY2(offending.isEmpty(),
                 qPrintable("connect through guardedConnect or onClicked:\n" + offending.join('\n')));
    }

    // Pages and the frame run statements through a named query's rule or OpenQuery/ExecQuery
    // (core/data/QueryCalls.h), which keep the waits, the reading in before a write and the errors
    // of the program's connection; a QSqlQuery or QSqlDatabase of their own is none of these.
    void statementsGoThroughTheQueryCalls() {
        static const QRegularExpression raw(QStringLiteral("\\bQSql(Query|Database)\\b"));
        QStringList offending;
        for (const QString& folder : HandlerFolders)
            for (const auto& [file, text] : sourcesOf(folder))
                if (raw.match(text).hasMatch() && !OwnConnections.contains(file)) offending << file;
        QVERIFY2(offending.isEmpty(), qPrintable(offending.join('\n')));
    }
};

FEEBOOK_CORE_TEST_MAIN(TestSourceHabits)
#include "tst_sourcehabits.moc"
