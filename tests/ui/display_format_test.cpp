// The number formats every screen shares: rounding half to even at the last shown digit.

#include "ui/display_format.h"

#include <QtTest>

using semir::Decimal;

class DisplayFormatTest : public QObject {
    Q_OBJECT
private slots:
    void formats_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("shown");
        QTest::newRow("won grouped") << "won" << "7106594" << 0 << "7,106,594원";
        QTest::newRow("won half to even down") << "won" << "12.5" << 0 << "12원";
        QTest::newRow("won half to even up") << "won" << "13.5" << 0 << "14원";
        QTest::newRow("won above half") << "won" << "42654320.5995" << 0 << "42,654,321원";
        QTest::newRow("won negative") << "won" << "-1234567.5" << 0 << "-1,234,568원";
        QTest::newRow("won exponent form") << "won" << "1.234E+8" << 0 << "123,400,000원";
        QTest::newRow("amount two decimals") << "amount" << "1234.565" << 2 << "1,234.56";
        QTest::newRow("amount pads decimals") << "amount" << "39.5" << 2 << "39.50";
        QTest::newRow("percent two") << "percent" << "0.0395" << 2 << "3.95%";
        QTest::newRow("percent three") << "percent" << "0.03455" << 3 << "3.455%";
        QTest::newRow("percent half to even") << "percent" << "0.03455" << 2 << "3.46%";
        QTest::newRow("percent half to even down") << "percent" << "0.03445" << 2 << "3.44%";
        QTest::newRow("percent negative") << "percent" << "-0.012" << 2 << "-1.20%";
        QTest::newRow("percent above 1000") << "percent" << "12.5" << 2 << "1250.00%";
        QTest::newRow("plain keeps places") << "plain" << "0.30" << 0 << "0.30";
        QTest::newRow("plain never exponent") << "plain" << "1.234E+8" << 0 << "123400000";
    }
    void formats() {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(QString, shown);
        const Decimal number = Decimal::parse(value.toStdString());
        QString actual;
        if (kind == "won") actual = semir::ui::format_won(number);
        if (kind == "amount") actual = semir::ui::format_amount(number, decimals);
        if (kind == "percent") actual = semir::ui::format_percent(number, decimals);
        if (kind == "plain") actual = semir::ui::plain_number(number);
        QCOMPARE(actual, shown);
    }

    void paths_keep_korean_names() {
        const QString name = QStringLiteral("/tmp/물가변동_조정내역_통합.xlsx");
        QCOMPARE(QString::fromStdString(semir::ui::to_path(name).string()), name);
    }
};

QTEST_MAIN(DisplayFormatTest)
#include "display_format_test.moc"
