/*
 * Draws monthly K rates as a line with points, over a band of plus and minus the requirement, with
 * marks for the period's end and a suggested month. set_data stores the data, fixes the value
 * scale and asks for a repaint; paintEvent then draws from the back to the front, so the
 * suggestion lies on top. Drawing and mouse clicks share plot_area and the same equal month
 * columns, which keeps a click in line with the month seen there.
 */
#include "ui/widgets/k_rate_chart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace semir::ui {
namespace {

constexpr double kLeft = 64;
constexpr double kRight = 18;
constexpr double kTop = 18;
constexpr double kBottom = 34;

const QColor kLineColor(0x1f, 0x4e, 0x9a);
const QColor kBandColor(0xc0, 0x00, 0x00);
const QColor kPeriodColor(0x2e, 0x7d, 0x32);
const QColor kSuggestionColor(0xef, 0x6c, 0x00);

QString percent_label(double fraction) { return QString::number(fraction * 100, 'f', 1) + QLatin1Char('%'); }

// A step between value-axis labels that gives four to eight of them: 0.5 %, 1 %, 2 %, 5 %, ...
double tick_step(double span) {
    // For a span of 0.096, raw is 0.016 and magnitude 0.01; the factor 1 is too small, so the step
    // is 0.02. On a scale from -0.048 to 0.048 that gives five labels, from -4 % to 4 %.
    const double raw = span / 6;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (raw <= factor * magnitude) return factor * magnitude;
    }
    return 10 * magnitude;
}

}  // namespace

KRateChart::KRateChart(QWidget* parent) : QWidget(parent) {
    setObjectName("k_rate_chart");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void KRateChart::set_data(KRateChartData data) {
    data_ = std::move(data);
    // The band always shows, with room around it; a K beyond it widens the scale.
    low_ = -data_.requirement * 1.6;
    // A requirement of 0.03 gives a scale of -0.048 to 0.048; a month at 0.06 raises the top to
    // 0.066. With a positive requirement zero lies inside the scale and its height is never zero,
    // which y_of needs as it divides by it.
    high_ = data_.requirement * 1.6;
    for (const KRateChartData::Month& month : data_.months) {
        if (!month.rate) continue;
        low_ = std::min(low_, *month.rate * 1.1);
        high_ = std::max(high_, *month.rate * 1.1);
    }
    update();
}

QRectF KRateChart::plot_area() const {
    // At least one pixel each way, even in a widget smaller than its margins, because month_at
    // divides by the width.
    return QRectF(kLeft, kTop, std::max(1.0, width() - kLeft - kRight), std::max(1.0, height() - kTop - kBottom));
}

// Whole positions are column centres: with 12 months on 600 pixels, position 0 lies 25 pixels from
// the left edge. No months count as one column, so there is no division by zero.
double KRateChart::x_of(double position) const {
    const QRectF area = plot_area();
    const double count = std::max<double>(1, static_cast<double>(data_.months.size()));
    return area.left() + (position + 0.5) * area.width() / count;
}

std::optional<std::size_t> KRateChart::month_at(QPoint position) const {
    const QRectF area = plot_area();
    if (data_.months.empty() || !area.contains(position)) return std::nullopt;
    const double column = (position.x() - area.left()) * static_cast<double>(data_.months.size()) / area.width();
    // The fraction is cut off to give the column, 2.5 becoming month 2. The upper limit catches a
    // click on the right edge, which would otherwise give an index one past the last month.
    return std::min(data_.months.size() - 1, static_cast<std::size_t>(std::max(0.0, column)));
}

void KRateChart::mousePressEvent(QMouseEvent* event) {
    if (const auto month = month_at(event->position().toPoint())) emit month_clicked(static_cast<int>(*month));
    QWidget::mousePressEvent(event);
}

void KRateChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = plot_area();
    const auto y_of = [&](double rate) { return area.bottom() - (rate - low_) / (high_ - low_) * area.height(); };
    const QFontMetrics metrics = painter.fontMetrics();

    // Value axis: labels and light grid lines, the zero line darker.
    const double step = tick_step(high_ - low_);
    // Starts at the first multiple of the step inside the scale. The small allowance keeps a last
    // tick that repeated adding has pushed just past high_.
    for (double tick = std::ceil(low_ / step) * step; tick <= high_ + step / 1000; tick += step) {
        const double y = y_of(tick);
        painter.setPen(QPen(std::abs(tick) < step / 1000 ? QColor(0x90, 0x90, 0x90) : QColor(0xe4, 0xe4, 0xe4), 1));
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(QColor(0x55, 0x55, 0x55));
        // Repeated adding can leave a tiny remainder instead of zero, which could print as
        // "-0.0%".
        const QString label = percent_label(std::abs(tick) < step / 1000 ? 0.0 : tick);
        painter.drawText(QRectF(0, y - 9, kLeft - 6, 18), Qt::AlignRight | Qt::AlignVCenter, label);
    }
    painter.setPen(QColor(0x90, 0x90, 0x90));
    painter.drawRect(area);

    // Month labels, thinned so that they do not overlap.
    const std::size_t count = data_.months.size();
    if (count > 0) {
        const double column_width = area.width() / static_cast<double>(count);
        const int label_width = metrics.horizontalAdvance(QStringLiteral("2024-00")) + 8;
        // A label 60 pixels wide over columns of 20 gives 3, so every third month is labelled,
        // starting with the first.
        const std::size_t every =
            std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(label_width / column_width)));
        painter.setPen(QColor(0x55, 0x55, 0x55));
        for (std::size_t i = 0; i < count; i += every) {
            const double x = x_of(static_cast<double>(i));
            painter.drawText(QRectF(x - label_width / 2.0, area.bottom() + 4, label_width, 18), Qt::AlignCenter,
                             data_.months[i].label);
        }
    }

    // The fluctuation requirement: dashed lines at +3 % and -3 %.
    painter.setPen(QPen(kBandColor, 1.2, Qt::DashLine));
    for (const double bound : {data_.requirement, -data_.requirement}) {
        const double y = y_of(bound);
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        // A negative bound brings its own minus sign, so only the plus is added.
        painter.drawText(QPointF(area.right() - metrics.horizontalAdvance(QStringLiteral("+0.0%")) - 4, y - 3),
                         (bound > 0 ? QStringLiteral("+") : QString()) + percent_label(bound));
    }

    // The day the 90-day period ends.
    if (data_.period_end_position) {
        // This position counts from the left edge of the first column, not from its centre, so the
        // half that x_of adds is taken off again: 3.0 is the boundary between the third and fourth
        // months.
        const double x = x_of(*data_.period_end_position - 0.5);
        painter.setPen(QPen(kPeriodColor, 1.5, Qt::DashDotLine));
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        // At the foot of the line, clear of the suggestion's label above the points.
        painter.drawText(QPointF(x + 4, area.bottom() - metrics.descent() - 3), data_.period_end_label);
    }

    // K, broken where a month has no data.
    QPainterPath line;
    // False makes the next month with a rate start a new piece of line. A month between two gaps
    // gets no line, but its point is still drawn below.
    bool drawing = false;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& rate = data_.months[i].rate;
        if (!rate) {
            drawing = false;
            continue;
        }
        const QPointF point(x_of(static_cast<double>(i)), y_of(*rate));
        if (drawing)
            line.lineTo(point);
        else
            line.moveTo(point);
        drawing = true;
    }
    painter.setPen(QPen(kLineColor, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    for (std::size_t i = 0; i < count; ++i) {
        const KRateChartData::Month& month = data_.months[i];
        if (!month.rate) continue;
        // Eligible months get a filled point, the others a white one that also hides the line
        // beneath it.
        painter.setBrush(month.eligible ? kLineColor : QBrush(Qt::white));
        painter.drawEllipse(QPointF(x_of(static_cast<double>(i)), y_of(*month.rate)), 3.5, 3.5);
    }

    // The suggestion: a large ring and its date.
    if (data_.suggested && *data_.suggested < count && data_.months[*data_.suggested].rate) {
        const QPointF point(x_of(static_cast<double>(*data_.suggested)), y_of(*data_.months[*data_.suggested].rate));
        painter.setPen(QPen(kSuggestionColor, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(point, 8, 8);
        const int text_width = metrics.horizontalAdvance(data_.suggested_label);
        const double text_x = std::clamp(point.x() - text_width / 2.0, area.left() + 2, area.right() - text_width - 2);
        // The label goes above the ring if it fits under the top edge, else below. drawText places
        // the baseline, so below the ring the ascent is added to keep the letters clear of it.
        const bool above = point.y() - 14 - metrics.height() > area.top();
        painter.drawText(QPointF(text_x, above ? point.y() - 14 : point.y() + 14 + metrics.ascent()),
                         data_.suggested_label);
    }
}

}  // namespace semir::ui
