// The number texts every screen shares.

#include "ui/widgets/display_format.h"

#include <QtTest>

using semir::Decimal;

// Table-driven check of the shared number texts: each row of formats_data() names a formatter by
// its kind, and formats() parses the value, calls that formatter and compares the text exactly.
// Path conversion is tested separately, without the table.
class DisplayFormatTest : public QObject {
    Q_OBJECT
private slots:
    void formats_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        // Reaches format_percent only; the 0 in the other rows is a filler.
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("shown");
        // The rules themselves are held by the number-text tests; these rows hold that the screen uses them.
        QTest::newRow("won grouped") << "won"
                                     << "7106594" << 0 << "7,106,594원";
        // Trailing zeros go but the fraction stays: 14.6800 is not rounded to 15.
        QTest::newRow("won keeps held decimals") << "won"
                                                 << "14.6800" << 0 << "14.68원";
        QTest::newRow("won exponent form") << "won"
                                           << "1.234E+8" << 0 << "123,400,000원";
        QTest::newRow("amount keeps held decimals") << "amount"
                                                    << "1339.10" << 0 << "1,339.1";
        QTest::newRow("percent three") << "percent"
                                       << "0.03455" << 3 << "3.455%";
        // 0.03665 is 3.665%, a tie at two places: half-even rounding would give 3.66.
        QTest::newRow("percent half away like a cell") << "percent"
                                                       << "0.03665" << 2 << "3.67%";
        // Unlike won and amount, the plain form keeps the trailing zero.
        QTest::newRow("plain keeps places") << "plain"
                                            << "0.30" << 0 << "0.30";
        QTest::newRow("plain never exponent") << "plain"
                                              << "1.234E+8" << 0 << "123400000";
    }
    void formats() {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(QString, shown);
        const Decimal number = Decimal::parse(value.toStdString());
        // Stays empty for a kind that matches no branch, so a misspelt row fails the comparison.
        QString actual;
        if (kind == "won") actual = semir::ui::format_won(number);
        if (kind == "amount") actual = semir::ui::format_amount(number);
        if (kind == "percent") actual = semir::ui::format_percent(number, decimals);
        if (kind == "plain") actual = semir::ui::plain_number(number);
        QCOMPARE(actual, shown);
    }

    void paths_keep_korean_names() {
        // fromStdString() decodes UTF-8, so the name survives only if the path's narrow string is
        // UTF-8.
        const QString name = QStringLiteral("/tmp/물가변동_조정내역_통합.xlsx");
        QCOMPARE(QString::fromStdString(semir::ui::to_path(name).string()), name);
    }
};

QTEST_MAIN(DisplayFormatTest)
#include "display_format_test.moc"
