#pragma once
// A diagram between its scales with one curve: plot 401 x 301 pixels, both
// channels 0 ... 100, so x pixel = 4 x and y pixel = 300 - 3 y. For the tests
// of the diagram component and of the evaluations drawn into it; `Diagram`
// is TDiagram or a test's own kind of it. (Header only: the support library
// itself links no component.)
#include "components/Curves.h"
#include "components/Diagrams.h"
#include "components/Scales.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

template<class Diagram = TDiagram>
class TDiagramFixture : public ::testing::Test
{
protected:
    // The channels as the test wants them (decimals, pen) are set before.
    void SetUp() override
    {
        for (TChannel *c : {&X, &Y}) {
            c->SetMin(0);
            c->SetMax(100);
        }
        X.SetSymbol(QStringLiteral("x"));
        Y.SetSymbol(QStringLiteral("y"));
        XS = new TScale(&Window);
        YS = new TScale(&Window);
        D = new Diagram(&Window);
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
        Curve = MakeCurve();
        D->Curves().Add(Curve);
    }
    // Shows the window with the diagram.
    void Show()
    {
        Window.show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        delete D; // before the channels and scales it listens to
        D = nullptr;
    }

    // The one curve, y over x, drawn as the diagram says.
    virtual TCurve *MakeCurve() { return new TCurve(D, &Y, &X); }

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

    TChannel X, Y;
    QWidget Window;
    TScale *XS = nullptr;
    TScale *YS = nullptr;
    Diagram *D = nullptr;
    TCurve *Curve = nullptr;
};
