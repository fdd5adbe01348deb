// A straight-line fit made in the diagram knows the standard errors of its
// coefficients (the results of the experiments quote them); a loaded one
// does not, since its points are not known.
#include "DiagramFixture.h"

#include <cmath>

namespace {

using LineFitErrorsInDiagram = DiagramFixture;

TEST_F(LineFitErrorsInDiagram, AMadeFitCarriesTheErrorsOfItsRowsALoadedOneNone)
{
    Fill({{{1, 2.1}}, {{2, 3.9}}, {{3, 6.2}}, {{4, 7.8}}, {{5, 10.1}}, {{6, 50}}});
    for (const int kind : {ekLineFit, ekLineFitOrigin, ekXLineFit}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<TEvaluation> made(MakeRangeEvaluation(kind, D, 0, 4, Curve));
        auto *fit = dynamic_cast<TLineFits *>(made.get());
        ASSERT_TRUE(fit);
        const TLineFitErrors e = LineFitErrors(kind, X, Y, 0, 4);
        EXPECT_DOUBLE_EQ(fit->SlopeError(), e.SigmaA);
        EXPECT_DOUBLE_EQ(fit->InterceptError(), e.SigmaB);
        EXPECT_GT(fit->SlopeError(), 0);
        std::unique_ptr<TEvaluation> loaded(LoadEvaluation(made->Store(nullptr), nullptr, *D));
        EXPECT_TRUE(std::isnan(dynamic_cast<TLineFits *>(loaded.get())->SlopeError()));
    }
}

} // namespace
