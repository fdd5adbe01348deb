#include "channels/DynaArray.h"

#include <QCoreApplication>

TObject::~TObject()
{
    // KeyDestroyed forgets this key in each list; take the vector out first,
    // so that those calls do not change it while it is walked.
    std::vector<TKeyedList *> lists;
    lists.swap(FKeyedIn);
    for (TKeyedList *list : lists)
        list->KeyDestroyed(this);
}

void RaiseListIndexError(int Index)
{
    throw EListIndexError(QCoreApplication::translate("DynaArray", "List index out of bounds (%1)").arg(Index));
}
