#pragma once
// The diagram of the diagram tests between its scales: a plot of 401 x 301
// pixels, a mark that stands for an evaluation's, beeps counted.
#include "DiagramFixture.h"
#include "components/Diagrams.h"
#include "components/ValueDrag.h"
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QHash>
#include <QSet>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

class TestDiagram : public TDiagram
{
public:
    using TDiagram::TDiagram;
    int Beeps = 0;

protected:
    void Beep() override { ++Beeps; }
};

// A vertical line at pixel column X, hit within 5 pixels; what the marks of
// the evaluations module look like to the diagram.
class FakeMark : public TDiagramEvaluation
{
public:
    FakeMark(TCurve *curve, int x, std::function<void()> action = nullptr)
        : FCurve(curve), FX(x), FAction(std::move(action))
    {}
    TCurve *Curve() const override { return FCurve; }
    void Paint(QPainter &canvas) override
    {
        canvas.setPen(QPen(Qt::blue, 1));
        canvas.drawLine(FX, 0, FX, 300);
    }
    bool HitTest(QPoint point, std::function<void()> &editAction) override
    {
        editAction = FAction;
        return std::abs(point.x() - FX) < 5;
    }

private:
    TCurve *FCurve;
    int FX;
    std::function<void()> FAction;
};

// Plot 401 x 301 pixels between a left scale 80 wide and a bottom scale 41
// high; both channels run 0 ... 100, so x pixel = 4 x and y pixel = 300 - 3 y.
class DiagramTest : public TDiagramFixture<TestDiagram>
{
protected:
    void SetUp() override
    {
        Y.SetPen(QPen(Qt::black, 1));
        TDiagramFixture::SetUp();
        D->SetGrid(true);
        Show();
    }
    // A curve of its own settings, not the diagram's.
    TCurve *MakeCurve() override
    {
        auto *curve = new TCurve(D);
        curve->SetXAxis(&X);
        curve->SetYAxis(&Y);
        return curve;
    }

    QRgb PlotPixel(QPoint p) const { return D->PlotImage().pixel(p) & 0xFFFFFF; }
};
