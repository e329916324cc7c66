// The report page on the real widgets: the summary of the common data and of the latest results, and
// the combined workbook and review opinions written through scripted save dialogs.

#include "ui/report/report_tab.h"
#include "calc_engine/law_rules.h"
#include "platform/text/date.h"
#include "scripted_prompts.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/shell/app.h"
#include "worked_example.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

#include <memory>

using semir::ui::App;
using semir::ui::testing::RecordedPrompt;

namespace {

// These expected texts are compared with the page's whole summary, so a changed space, comma or
// line break on the page must be changed here too. This one closes the summary while no result is
// stored.
const QString kNoResults =
    QStringLiteral("아직 계산된 결과가 없습니다. 품목조정율/지수조정율/용역 조정요구서 탭에서 먼저 계산해주세요.");
// Takes the place of the whole common-data block when the fields are blank or do not validate.
// Whatever results are stored still follow it after an empty line.
const QString kEnterCommonData = QStringLiteral("※ 공통 정보를 먼저 입력해주세요.");

// Ends in a line break even when it is the last block, while kIndexBlock ends without one. The
// final amount is not the plain difference: 4,405,731 - 1,321,719 = 3,084,012, yet the text has
// 3,000,000, so do not recompute it from the lines above.
const QString kServiceBlock = QStringLiteral(
    "[용역 조정요구서 결과]\n"
    "  조정율(K) = 5.00%\n"
    "  조정금액 = 4,405,731원\n"
    "  선금공제금액 = 1,321,719원\n"
    "  최종조정금액 = 3,000,000원\n"
    "  → '용역 조정요구서' 탭에서 실제 제출 서식(1~5,10번 시트) 엑셀로 내보낼 수 있습니다.\n");
// Amounts appear with their fractions, unrounded: 395 x 30 % = 118.5 is deducted and 395 - 118.5 =
// 276.5 remains.
const QString kItemBlock = QStringLiteral(
    "[품목조정율 결과]\n"
    "  조정율(K) = 3.95%\n"
    "  조정금액 = 395원\n"
    "  선금공제금액 = 118.5원\n"
    "  최종조정금액 = 276.5원\n");
// The same 30 % deduction with long fractions: 42,654,320.5995 x 0.3 = 12,796,296.17985, and the
// difference is 29,858,024.41965. Every digit must survive up to the display, so a rounding step
// on the way would show here.
const QString kIndexBlock = QStringLiteral(
    "[지수조정율 결과]\n"
    "  조정율(K) = 3.455%\n"
    "  조정금액 = 42,654,320.5995원\n"
    "  선금공제금액 = 12,796,296.17985원\n"
    "  최종조정금액 = 29,858,024.41965원");

// Every part of a zipped package (workbook or document) as one UTF-8 text, to look for what was written.
QString package_text(const QString& path) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    // A file that cannot be opened gives an empty text, not a failure. A check that something is
    // absent would then pass by itself, so pair it with one that something is present.
    if (!archive) return {};
    // The bytes of all parts are gathered first and decoded once at the end. A Korean character
    // takes three bytes in UTF-8 and may straddle two 8192-byte reads, so decoding each read by
    // itself would garble it.
    QByteArray all;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file) continue;
        char buffer[8192];
        zip_int64_t n = 0;
        while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<qsizetype>(n));
        zip_fclose(file);
    }
    zip_close(archive);
    return QString::fromUtf8(all);
}

// An .xlsx lists each worksheet as one "<sheet ...>" element. The space in the pattern keeps
// "<sheets>" and "<sheetData>" from being counted. An unreadable file counts as 0.
int sheet_count(const QString& workbook_path) {
    return static_cast<int>(package_text(workbook_path).count(QRegularExpression(QStringLiteral("<sheet "))));
}

}  // namespace

// Each test drives a real App holding the report page, with dialogs replaced by scripted prompts.
// The usual path is to fill the common panel, store ready-made results, queue the answers the
// dialogs will give, press a button, and then check the recorded prompts, the files in a temporary
// folder and the summary text. The order matters: answers must be queued before the press, and a
// panel change made after the results were stored makes them stale, so that an export first asks a
// question.
class ReportTabTest : public QObject {
    Q_OBJECT
private:
    // Declared before window_, so it is destroyed after it and outlives the App built with it. It
    // is shared by all tests, which is why cleanup() clears it.
    semir::ui::testing::ScriptedPrompts prompts_;
    std::unique_ptr<QWidget> window_;
    // Not deleted here: window_ is passed as its parent. The pointer is valid only between init()
    // and cleanup().
    App* app_ = nullptr;
    std::unique_ptr<QTemporaryDir> folder_;

    // Reads what the page displays at this moment and does not rebuild it. After storing results,
    // refresh the page before comparing.
    QString summary() const { return app_->report_tab()->summary_text()->toPlainText(); }
    void press(const char* button) const {
        auto* widget = app_->report_tab()->findChild<QPushButton*>(QString::fromLatin1(button));
        // A QVERIFY in a helper would return only from the helper and let the test run on, so a
        // misspelt button name aborts the program instead.
        if (!widget) qFatal("no button named %s", button);
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    QString in_folder(const QString& name) const { return folder_->filePath(name); }
    // Lists the folder anew on each call, files only, so a stray file left by an export shows up
    // as well.
    QStringList files_in_folder() const { return QDir(folder_->path()).entryList(QDir::Files); }
    // Stores the worked examples directly, without running a calculation. Call it after
    // fill_common_panel(), since the results become stale when the panel changes later.
    void set_all_results() const {
        app_->results().store_item_result(semir::ui::testing::item_result_example());
        app_->results().store_index_result(semir::ui::testing::index_result_example());
        app_->results().store_service_result(semir::ui::testing::service_result_example());
    }

private slots:
    // Qt Test runs this before every test function and again for each data row, so no result or
    // file carries over. If the folder check fails, the test itself is not run.
    void init() {
        window_ = std::make_unique<QWidget>();
        app_ = new App(window_.get(), prompts_);
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }
    // Runs after failed tests too. The window goes first, while the prompts and the folder still
    // exist; resetting folder_ then deletes the directory with its files. Clearing the prompts
    // lets the next test count recorded prompts from zero.
    void cleanup() {
        window_.reset();
        folder_.reset();
        prompts_.clear();
    }

    void starts_with_the_status_row_and_asks_for_the_common_fields() {
        auto* status = app_->report_tab()->findChild<QLabel*>(QStringLiteral("law_status_label"));
        QVERIFY(status);
        QCOMPARE(status->text(), QStringLiteral("수동확인필요"));
        QCOMPARE(status->palette().color(QPalette::WindowText), QColor(QStringLiteral("#c0392b")));
        QVERIFY(app_->report_tab()->summary_text()->isReadOnly());
        // Nothing has been pressed yet, so the page must have built its summary by itself on
        // creation.
        QCOMPARE(summary(), kEnterCommonData + "\n\n" + kNoResults);

        const struct {
            const char* name;
            const char* text;
        } buttons[] = {{"refresh_button", "새로고침"},
                       {"export_combined_button", "엑셀 통합본 내보내기"},
                       {"item_review_button", "품목조정 검토의견서(초안) 작성"},
                       {"index_review_button", "지수조정 검토의견서(초안) 작성"}};
        for (const auto& button : buttons) {
            auto* widget = app_->report_tab()->findChild<QPushButton*>(QString::fromLatin1(button.name));
            QVERIFY2(widget, button.name);
            QCOMPARE(widget->text(), QString::fromUtf8(button.text));
        }
    }

    void summary_shows_the_common_data_and_every_result_in_order() {
        semir::ui::testing::fill_common_panel(*app_->common_panel());
        // A name of spaces only counts as not entered: it shows as "(미입력)" but does not make the
        // common data invalid.
        app_->common_panel()->set_contractor_name_text(QStringLiteral("   "));
        set_all_results();
        press("refresh_button");
        // The blocks come as service, item, index, although they were stored as item, index,
        // service: the page sets the order. The verification date is taken from the law rule
        // itself, so updating the rule does not break this test.
        QCOMPARE(
            summary(),
            QStringLiteral("공사(용역)명: 한강대교 보수보강공사\n"
                           "시공사/수행사: (미입력)\n"
                           "적용 법령: 지방계약법  (지방자치단체를 당사자로 하는 계약에 관한 법률 시행령 제73조)\n"
                           "법령 상수 최종 확인일: ") +
                QString::fromStdString(semir::format_date(semir::get_law_rule(semir::LawMode::LOCAL).last_verified)) +
                "\n\n" + kServiceBlock + "\n" + kItemBlock + "\n" + kIndexBlock);

        // The regime's own citation follows the radio buttons.
        app_->common_panel()->set_law_mode_text(QStringLiteral("국가계약법"));
        press("refresh_button");
        QVERIFY(summary().contains(
            QStringLiteral("적용 법령: 국가계약법  (국가를 당사자로 하는 계약에 관한 법률 시행령 제64조)\n")));
    }

    void summary_keeps_the_results_when_the_common_data_is_invalid() {
        semir::ui::testing::fill_common_panel(*app_->common_panel());
        // Well formed but not a real day, since February 2024 has 29. One bad field replaces the
        // whole common-data block, though the project name is still valid.
        app_->common_panel()->set_adjustment_base_date_text(QStringLiteral("2024-02-30"));
        app_->results().store_service_result(semir::ui::testing::service_result_example());
        app_->report_tab()->refresh_summary();
        QCOMPARE(summary(), kEnterCommonData + "\n\n" + kServiceBlock);
        // A refresh reports invalid fields in the text alone and must not open a message box.
        QVERIFY(prompts_.recorded.empty());
    }

    void combined_workbook_takes_the_context_at_the_moment_of_export() {
        semir::ui::testing::fill_common_panel(*app_->common_panel());
        set_all_results();
        // Common data changed after the calculations: the workbook carries what the panel holds now.
        app_->common_panel()->set_project_name_text(QStringLiteral("  변경된 공사명 "));
        const QString path = in_folder(QStringLiteral("통합.xlsx"));
        prompts_.choice_answers.push_back(1);  // the results are stale now: write them as they are
        prompts_.file_answers.push_back(path);
        press("export_combined_button");

        // The question about stale results comes before the save dialog, and the completion
        // message last.
        QCOMPARE(prompts_.recorded.size(), size_t{3});
        QCOMPARE(prompts_.recorded[0].kind, QStringLiteral("choice"));
        QCOMPARE(prompts_.recorded[1].kind, QStringLiteral("save_file"));
        // The recorded text joins the filter, the suffix and the proposed name with "|". The
        // spaces typed around the project name are gone from the proposal.
        QCOMPARE(prompts_.recorded[1].text,
                 QStringLiteral("Excel 파일 (*.xlsx)|.xlsx|변경된 공사명_물가변동_조정내역_통합.xlsx"));
        QCOMPARE(prompts_.last().kind, QStringLiteral("information"));
        QCOMPARE(prompts_.last().title, QStringLiteral("완료"));
        QCOMPARE(prompts_.last().text, QStringLiteral("저장했습니다:\n") + path);
        QCOMPARE(sheet_count(path), 4);
        QVERIFY(package_text(path).contains(QStringLiteral("변경된 공사명")));
        // Means something only after the checks above, because an unreadable workbook would give
        // an empty text and pass here.
        QVERIFY(!package_text(path).contains(QStringLiteral("한강대교")));
    }

    void combined_workbook_holds_only_the_methods_calculated() {
        semir::ui::testing::fill_common_panel(*app_->common_panel());
        app_->results().store_index_result(semir::ui::testing::index_result_example());
        const QString path = in_folder(QStringLiteral("지수만.xlsx"));
        // No choice is queued: the panel has not changed since the result was stored, so no
        // question about stale results is expected.
        prompts_.file_answers.push_back(path);
        press("export_combined_button");
        QCOMPARE(prompts_.last().title, QStringLiteral("완료"));
        // Two sheets for one method, against four in the test where all three results are stored.
        QCOMPARE(sheet_count(path), 2);
    }

    // Qt Test pairs this with review_opinion() by name and runs that once per row. The label
    // serves twice, as the end of the proposed file name and as a word the document must contain.
    void review_opinion_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("label");
        QTest::newRow("item") << "item_review_button"
                              << "품목조정율";
        QTest::newRow("index") << "index_review_button"
                               << "지수조정율";
    }
    void review_opinion() {
        QFETCH(QString, button);
        QFETCH(QString, label);
        semir::ui::testing::fill_common_panel(*app_->common_panel());
        set_all_results();
        const QString path = in_folder(QStringLiteral("검토의견서.docx"));
        prompts_.file_answers.push_back(path);
        press(button.toLatin1().constData());

        QCOMPARE(prompts_.recorded.size(), size_t{2});
        QCOMPARE(
            prompts_.recorded[0].text,
            QStringLiteral("Word 문서 (*.docx)|.docx|한강대교 보수보강공사_물가변동_검토의견서_%1.docx").arg(label));
        QCOMPARE(prompts_.last().kind, QStringLiteral("information"));
        QCOMPARE(prompts_.last().title, QStringLiteral("완료"));
        QCOMPARE(
            prompts_.last().text,
            QStringLiteral("검토의견서 초안을 저장했습니다:\n%1\n\n⚠ 자동 생성된 초안입니다. 제출 전 반드시 내용을 "
                           "검토·보완해주세요.")
                .arg(path));
        // A .docx is a zip package like the workbook, so the same reader serves for both.
        const QString document = package_text(path);
        QVERIFY(document.contains(QStringLiteral("한강대교 보수보강공사")));
        QVERIFY(document.contains(label));
    }

    void missing_results_are_refused_before_any_dialog_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("item");
        QTest::addColumn<bool>("index");
        QTest::addColumn<bool>("service");
        QTest::addColumn<QString>("warning");
        const QString combined = QStringLiteral("먼저 품목조정율 또는 지수조정율 탭에서 계산해주세요.");
        // The rows also store results that do not help: a service result alone is not enough for
        // the combined workbook, and neither review accepts the other method's result in place of
        // its own.
        QTest::newRow("combined, nothing") << "export_combined_button" << false << false << false << combined;
        QTest::newRow("combined, service only") << "export_combined_button" << false << false << true << combined;
        QTest::newRow("item review, index only")
            << "item_review_button" << false << true << true << QStringLiteral("먼저 품목조정율 탭에서 계산해주세요.");
        QTest::newRow("index review, item only")
            << "index_review_button" << true << false << true << QStringLiteral("먼저 지수조정율 탭에서 계산해주세요.");
    }
    void missing_results_are_refused_before_any_dialog() {
        QFETCH(QString, button);
        QFETCH(bool, item);
        QFETCH(bool, index);
        QFETCH(bool, service);
        QFETCH(QString, warning);
        semir::ui::testing::fill_common_panel(*app_->common_panel());
        if (item) app_->results().store_item_result(semir::ui::testing::item_result_example());
        if (index) app_->results().store_index_result(semir::ui::testing::index_result_example());
        if (service) app_->results().store_service_result(semir::ui::testing::service_result_example());
        // Queued although no dialog should open: if one did, it would get a usable path, and the
        // extra prompt or the written file would fail the checks below.
        prompts_.file_answers.push_back(in_folder(QStringLiteral("never.xlsx")));
        press(button.toLatin1().constData());

        QCOMPARE(prompts_.recorded.size(), size_t{1});
        QCOMPARE(prompts_.last().kind, QStringLiteral("warning"));
        QCOMPARE(prompts_.last().title, QStringLiteral("안내"));
        QCOMPARE(prompts_.last().text, warning);
        QVERIFY(files_in_folder().isEmpty());
    }

    void cancelled_dialog_writes_and_shows_nothing_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("combined") << "export_combined_button";
        QTest::newRow("item review") << "item_review_button";
        QTest::newRow("index review") << "index_review_button";
    }
    void cancelled_dialog_writes_and_shows_nothing() {
        QFETCH(QString, button);
        semir::ui::testing::fill_common_panel(*app_->common_panel());
        set_all_results();
        // An empty optional stands for the user cancelling the save dialog.
        prompts_.file_answers.push_back(std::nullopt);
        press(button.toLatin1().constData());
        // The save dialog is the only prompt: cancelling brings neither a completion message nor
        // an error.
        QCOMPARE(prompts_.recorded.size(), size_t{1});
        QCOMPARE(prompts_.last().kind, QStringLiteral("save_file"));
        QVERIFY(files_in_folder().isEmpty());
    }

    void failed_export_shows_the_failure_and_changes_nothing_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("clear_contract_date");
        // Three buttons with two causes of failure each make six rows.
        for (const char* button : {"export_combined_button", "item_review_button", "index_review_button"}) {
            QTest::addRow("%s, folder missing", button) << button << false;
            QTest::addRow("%s, contract date cleared", button) << button << true;
        }
    }
    void failed_export_shows_the_failure_and_changes_nothing() {
        QFETCH(QString, button);
        QFETCH(bool, clear_contract_date);
        semir::ui::testing::fill_common_panel(*app_->common_panel());
        set_all_results();
        // Storing results does not rebuild the page, so it is refreshed before the text is kept
        // for the comparison at the end.
        app_->report_tab()->refresh_summary();
        const QString summary_before = summary();
        const semir::Decimal item_k = app_->results().last_item_result()->adjustment_rate_k;

        // A file the user wrote earlier stays as it was.
        const QString earlier = in_folder(QStringLiteral("보고서.xlsx"));
        {
            // The inner block closes the file, so "earlier" is on disk before the export is
            // pointed at it.
            QFile file(earlier);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("earlier");
        }
        // The parent folder does not exist, so the file cannot be created there.
        QString path = in_folder(QStringLiteral("없는폴더/보고서.xlsx"));
        if (clear_contract_date) {
            app_->common_panel()->set_contract_date_text(QString());
            // Aimed at the existing file on purpose: an export that opened its target before
            // checking the contract date would wipe the earlier content.
            path = earlier;
            prompts_.choice_answers.push_back(1);  // stale after the change: the old results, as asked
        }
        prompts_.file_answers.push_back(path);
        press(button.toLatin1().constData());

        // With the date cleared: stale question, save dialog, error. With the folder missing the
        // panel is unchanged, so only the last two appear.
        QCOMPARE(prompts_.recorded.size(), clear_contract_date ? size_t{3} : size_t{2});
        QCOMPARE(prompts_.last().kind, QStringLiteral("error"));
        QCOMPARE(prompts_.last().title, QStringLiteral("저장 오류"));
        if (clear_contract_date) {
            QCOMPARE(prompts_.last().text, QStringLiteral("계약체결일을(를) 입력해주세요 (예: 2024-03-15)"));
        } else {
            QVERIFY2(prompts_.last().text.contains(QStringLiteral("없는폴더")), qPrintable(prompts_.last().text));
        }
        // Holds for both causes: no partial or temporary file may remain beside the earlier one.
        QCOMPARE(files_in_folder(), QStringList{QStringLiteral("보고서.xlsx")});
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("earlier"));
        QVERIFY(app_->results().last_item_result() && app_->results().last_index_result() &&
                app_->results().last_service_result());
        QVERIFY(app_->results().last_item_result()->adjustment_rate_k == item_k);
        // The summary stays as it was built before the contract date was cleared, so a failed
        // export must not refresh the page.
        QCOMPARE(summary(), summary_before);
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ReportTabTest)
#include "report_tab_test.moc"
