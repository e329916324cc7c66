#pragma once
// The wait cursor for as long as a blocking action (writing a file, reading a document, a look-up)
// holds the window; restored on every way out of the scope, exceptions included.

#include <QApplication>
#include <QCursor>

namespace semir::ui {

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    BusyCursor(BusyCursor&&) = delete;
    BusyCursor& operator=(BusyCursor&&) = delete;
};

}  // namespace semir::ui
