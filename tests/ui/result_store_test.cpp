// The store of the methods' latest results: which input changes make which result stale, what a
// case being loaded changes, and what the observers are told.

#include "ui/session/result_store.h"

#include <QSignalSpy>
#include <QtTest>

using semir::Method;
using semir::ui::InputScope;
using semir::ui::ResultStore;

// Drives a ResultStore directly, with no window, and reads it back through is_stale, the
// last-result getters and signal spies. Each test builds its own store, so no state passes between
// them. Most fill it first, report an input change with a scope, then check which results went
// stale and how many signals were sent. The metatype declaration lets the scope travel through the
// QTest data table and QFETCH.
Q_DECLARE_METATYPE(InputScope)

class ResultStoreTest : public QObject {
    Q_OBJECT

private:
    // Default-constructed results are enough here: staleness depends on a result having been
    // stored, not on its contents.
    static void store_all(ResultStore& store) {
        store.store_item_result({});
        store.store_index_result({});
        store.store_service_result({});
    }

private slots:
    // Qt Test pairs this with the test of the same name by the _data suffix and runs that test
    // once per row.
    void a_change_stales_the_results_that_depend_on_it_data() {
        QTest::addColumn<InputScope>("scope");
        QTest::addColumn<bool>("item");
        QTest::addColumn<bool>("index");
        QTest::addColumn<bool>("service");
        QTest::newRow("common panel") << InputScope::common << true << true << true;
        QTest::newRow("item page") << InputScope::item << true << false << false;
        QTest::newRow("index page") << InputScope::index << false << true << false;
        QTest::newRow("service page") << InputScope::service << false << false << true;
    }
    void a_change_stales_the_results_that_depend_on_it() {
        QFETCH(InputScope, scope);
        QFETCH(bool, item);
        QFETCH(bool, index);
        QFETCH(bool, service);
        ResultStore store;
        store_all(store);
        // Attached after store_all, so the count covers only signals sent by the input changes.
        QSignalSpy changed(&store, &ResultStore::results_changed);
        store.note_inputs_changed(scope);
        QCOMPARE(store.is_stale(Method::item), item);
        QCOMPARE(store.is_stale(Method::index), index);
        QCOMPARE(store.is_stale(Method::service), service);
        // One signal is expected per result that turns stale: 3 for the common panel, 1 for a
        // single page.
        QCOMPARE(changed.count(), int(item) + int(index) + int(service));

        // Once stale, a further change tells nobody again; the next calculation makes it current.
        store.note_inputs_changed(scope);
        QCOMPARE(changed.count(), int(item) + int(index) + int(service));
        store_all(store);
        for (const Method method : {Method::item, Method::index, Method::service}) QVERIFY(!store.is_stale(method));
    }

    void nothing_is_stale_without_a_result() {
        ResultStore store;
        QSignalSpy changed(&store, &ResultStore::results_changed);
        QSignalSpy inputs(&store, &ResultStore::inputs_changed);
        store.note_inputs_changed(InputScope::common);
        QVERIFY(!store.is_stale(Method::item));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(inputs.count(), 1);  // the autosave still hears of the edit
        // A result calculated after the edit is current.
        store.store_item_result({});
        QVERIFY(!store.is_stale(Method::item));
    }

    void a_case_being_loaded_is_no_edit() {
        ResultStore store;
        store_all(store);
        QSignalSpy inputs(&store, &ResultStore::inputs_changed);
        store.begin_loading_case();
        // The common scope would make all three results stale outside the begin/end pair, so
        // checking one of them is enough.
        store.note_inputs_changed(InputScope::common);
        store.end_loading_case();
        QVERIFY(!store.is_stale(Method::index));
        QCOMPARE(inputs.count(), 0);
        store.clear_results();
        QVERIFY(!store.last_item_result() && !store.last_index_result() && !store.last_service_result());
    }

    void recalculating_reports_whether_the_result_became_current() {
        ResultStore store;
        store_all(store);
        store.note_inputs_changed(InputScope::common);
        // A calculation that is refused stores nothing: the result stays stale.
        store.set_calculation([](Method) {});
        // The return value follows the state of the result after the callback has run, not the
        // fact that it ran.
        QVERIFY(!store.recalculate(Method::item));
        store.set_calculation([&store](Method method) {
            if (method == Method::item) store.store_item_result({});
        });
        // Created after the refused attempt, so the single signal belongs to the successful one.
        QSignalSpy calculated(&store, &ResultStore::calculated);
        QVERIFY(store.recalculate(Method::item));
        QCOMPARE(calculated.count(), 1);
        // The common change made all three stale, and the callback stored only the item result.
        QVERIFY(store.is_stale(Method::index));
    }
};

QTEST_MAIN(ResultStoreTest)
#include "result_store_test.moc"
