/*
 * Tests PinyinInitials, which turns text into the first letters of its pinyin readings. ASCII is
 * kept, full-width letters and digits are folded to ASCII, and control characters and symbols
 * without a reading are dropped. By default the first character, or a two-character compound, is
 * read as a surname, while PinyinNameKind::Item uses everyday readings throughout. Qt Test runs
 * the slots in declared order, which the warm-up test relies on.
 */
#include "TestCases.h"
#include "core/text/Pinyin.h"

#include <QtTest>

class TestPinyin : public TestCases {
    Q_OBJECT
private slots:
    // Runs first, while nothing has built the transliterators yet: a reading asked for while the
    // warm-up builds them waits for it.
    void readingDuringTheWarmUp() {
        // Readings are asked for right after the warm-up starts, so they may overlap its build of
        // the transliterators.
        WarmUpPinyin();
        QCOMPARE(PinyinInitials("单田芳"), QString("stf"));
        QCOMPARE(PinyinInitials("单人间", PinyinNameKind::Item), QString("drj"));
    }
    void initials_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("张三") << "张三"
                              << "zs";
        QTest::newRow("ASCII unchanged") << "Tom"
                                         << "Tom";
        QTest::newRow("printable ASCII") << "A-1 b.c (2)"
                                         << "A-1 b.c (2)";
        QTest::newRow("欧阳娜娜") << "欧阳娜娜"
                                  << "oynn";
        QTest::newRow("mixed") << "王小明2班"
                               << "wxm2b";
        QTest::newRow("full-width letters and digits") << "Ｔｏｍ３班"
                                                       << "Tom3b";
        // ¥, the full-width comma, 。 and ★ have no reading and drop out, leaving only "ls".
        QTest::newRow("no reading gives nothing") << "李¥四，。★"
                                                  << "ls";
        // Tab and newline are removed, not turned into letters or spaces.
        QTest::newRow("control characters") << QString("a\tb\nc") << "abc";
        QTest::newRow("empty") << ""
                               << "";
        // 〇 counts as a character with a reading, giving "l".
        QTest::newRow("〇") << "〇一"
                            << "ly";
    }
    void initials() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(PinyinInitials(text), expected);
    }

    // The first character of a name is read as a surname; the same character later is not.
    void surnames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("单 shàn") << "单田芳"
                                 << "stf";
        QTest::newRow("曾 zēng") << "曾国藩"
                                 << "zgf";
        QTest::newRow("仇 qiú") << "仇英"
                                << "qy";
        QTest::newRow("解 xiè") << "解缙"
                                << "xj";
        QTest::newRow("区 ōu") << "区丽"
                               << "ol";
        QTest::newRow("查 zhā") << "查良镛"
                                << "zly";
        QTest::newRow("翟 zhái") << "翟明"
                                 << "zm";
        QTest::newRow("朴 piáo") << "朴树"
                                 << "ps";
        QTest::newRow("覃 qín") << "覃兵"
                                << "qb";
        QTest::newRow("阚 kàn") << "阚泽"
                                << "kz";
        QTest::newRow("莘 shēn") << "莘华"
                                 << "sh";
        // 尉迟 and 万俟 are read as two-character surnames, each character with its surname reading.
        QTest::newRow("尉迟 yùchí") << "尉迟恭"
                                    << "ycg";
        QTest::newRow("万俟 mòqí") << "万俟卨"
                                   << "mqx";
        QTest::newRow("later 单 is dān") << "王单"
                                         << "wd";
        QTest::newRow("later 曾 is céng") << "李曾"
                                          << "lc";
    }
    void surnames() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(PinyinInitials(name), expected);
    }

    void itemsReadEverydayReadings() {
        // The same first character 单 gives "d" here but "s" in 单田芳, because items skip the surname
        // readings.
        QCOMPARE(PinyinInitials("单人间", PinyinNameKind::Item), QString("drj"));
        QCOMPARE(PinyinInitials("曾经", PinyinNameKind::Item), QString("cj"));
        QCOMPARE(PinyinInitials("朴素", PinyinNameKind::Item), QString("ps"));
        // Full-width Ａ folds to A in items as well as in names.
        QCOMPARE(PinyinInitials("Ａ4纸", PinyinNameKind::Item), QString("A4z"));
    }
};

FEEBOOK_CORE_TEST_MAIN(TestPinyin)
#include "tst_pinyin.moc"
