#pragma once
// The diagram fixture of the evaluation tests: the common diagram between
// its scales, with the evaluations' text marks, the curve in blue and two
// decimals on both channels.
#include "../support/DiagramFixture.h"
#include "evaluation/Evaluations.h"

class DiagramFixture : public TDiagramFixture<>
{
protected:
    void SetUp() override
    {
        X.SetDec(2);
        Y.SetDec(2);
        Y.SetPen(QPen(Qt::blue, 1));
        TDiagramFixture::SetUp();
        SetupEvaluations(*D);
        Show();
        D->Redraw();
    }

    TEvaluation *Item(int i) const { return dynamic_cast<TEvaluation *>(D->Evaluations().Items(i)); }
};
