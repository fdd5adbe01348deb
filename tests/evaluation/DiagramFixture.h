#pragma once
// A diagram between its scales with one curve: plot 401 x 301 pixels, both
// channels 0 ... 100, so x pixel = 4 x and y pixel = 300 - 3 y.
#include "Diagrams.h"
#include "Evaluations.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

class DiagramFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (TChannel *c : {&X, &Y}) {
            c->SetMin(0);
            c->SetMax(100);
            c->SetDec(2);
        }
        Y.SetPen(QPen(Qt::blue, 1));
        X.SetSymbol(QStringLiteral("x"));
        Y.SetSymbol(QStringLiteral("y"));
        XS = new TScale(&Window);
        YS = new TScale(&Window);
        D = new TDiagram(&Window);
        XS->SetKind(sclBottom);
        YS->SetKind(sclLeft);
        Window.resize(481, 342);
        YS->setGeometry(0, 0, 80, 301);
        D->setGeometry(80, 0, 401, 301);
        XS->setGeometry(0, 301, 481, 41);
        XS->Margin().SetLeft(80);
        XS->SetChannel(&X);
        YS->SetChannel(&Y);
        D->SetXScale(XS);
        D->SetYScale(YS);
        Curve = new TCurve(D, &Y, &X);
        D->Curves().Add(Curve);
        SetupEvaluations(*D);
        Window.show();
        QApplication::processEvents();
        D->Redraw();
    }

    void TearDown() override
    {
        delete D;
        D = nullptr;
    }

    void Fill(const std::vector<std::optional<std::pair<double, double>>> &points)
    {
        for (size_t i = 0; i < points.size(); ++i) {
            if (!points[i])
                continue;
            X.SetValueAt(int(i), points[i]->first);
            Y.SetValueAt(int(i), points[i]->second);
        }
    }

    QPoint Pixel(double x, double y) const { return QPoint(int(std::lround(4 * x)), int(std::lround(300 - 3 * y))); }
    QWidget *View() const { return D->viewport(); }
    void Click(QPoint p, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseClick(View(), button, {}, p); }
    void Move(QPoint p) { QTest::mouseMove(View(), p); }
    TEvaluation *Item(int i) const { return dynamic_cast<TEvaluation *>(D->Evaluations().Items(i)); }

    QWidget Window;
    TChannel X, Y;
    TScale *XS = nullptr;
    TScale *YS = nullptr;
    TDiagram *D = nullptr;
    TCurve *Curve = nullptr;
};
