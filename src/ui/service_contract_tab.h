#pragma once

#include <QWidget>

class QTabWidget;

namespace semir::ui {

class App;

class ServiceContractTab : public QWidget {
    Q_OBJECT
public:
    ServiceContractTab(QTabWidget* parent, App& app);

private:
    App& app_;
};

}  // namespace semir::ui
