#pragma once
// A small line chart of the index method's K by month, drawn on QPainter: the statutory band of the
// fluctuation requirement (dashed lines at +3 % and -3 %), the day the 90-day period ends, and the
// suggested adjustment base date. A month without published data leaves a gap in the line.
//
// Our own widget rather than Qt Charts: that module is GPL-3 only, and the Windows build would have
// to cross-build it as well; one line, two bands and two marks need little drawing.

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace semir::ui {

struct KRateChartData {
    struct Month {
        QString label;               // "2024-04"
        std::optional<double> rate;  // K as a fraction; absent where data is missing
        bool eligible = false;
    };
    std::vector<Month> months;
    double requirement = 0;  // the regime's fluctuation requirement, as a fraction
    // Where the 90-day period ends: the month's place plus the share of the month before that day
    // (2024-04-14 in the fourth month: 3 + 13/30). Absent when no month of the chart holds it.
    std::optional<double> period_end_position;
    QString period_end_label;              // "90일 경과 2024-04-14"
    std::optional<std::size_t> suggested;  // index into months
    QString suggested_label;               // "제안 2024-04-14"
};

class KRateChart : public QWidget {
    Q_OBJECT
public:
    explicit KRateChart(QWidget* parent = nullptr);

    void set_data(KRateChartData data);
    [[nodiscard]] const KRateChartData& data() const { return data_; }
    // The month a point on the widget stands for (nearest column), or nothing outside the plot.
    [[nodiscard]] std::optional<std::size_t> month_at(QPoint position) const;

    [[nodiscard]] QSize sizeHint() const override { return {760, 280}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {360, 200}; }

signals:
    void month_clicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    [[nodiscard]] QRectF plot_area() const;
    [[nodiscard]] double x_of(double position) const;  // month place (0 = the first month's middle) -> pixels

    KRateChartData data_;
    double low_ = -0.05;
    double high_ = 0.05;
};

}  // namespace semir::ui
