#include "framework/ListCtrlEX.h"
#include "framework/ListPlace.h"

#include <QFont>
#include <QSize>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>

namespace {

// A place stands as large as its list will be. Places of one kind are measured once a
// session, so a place of a kind met before, in the same font or another, must still measure
// as the list it stands for: each place here, the later ones of a kind too, against a list
// built in the same font, the fonts taken in turn.
TEST(ListPlaceTest, APlaceOfAKindMetBeforeMeasuresAsItsListInItsOwnFont)
{
    const QString header = QStringLiteral("Date    ,Cost Type      ,Description       ,#R#Cost    ,");
    // The same columns through a shape of the place's own, widening a column past its caption.
    const auto widened = [](CListCtrlEX& list) {
        list.SetColumns(QStringLiteral("Date    ,Cost Type      ,Description       ,#R#Cost    ,"));
        list.SetColumnWidth(1, list.GetColumnWidth(1) + 40);
    };
    QWidget small;
    QWidget large;
    QFont font = large.font();
    font.setPointSize(font.pointSize() * 3);
    large.setFont(font);

    const auto hints = [](const QWidget& w) { return std::pair{w.sizeHint(), w.minimumSizeHint()}; };
    const auto listIn = [&](QWidget& parent, bool shaped) {
        auto* list = new CListCtrlEX(&parent);
        if (shaped)
            widened(*list);
        else
            list->SetColumns(header);
        return hints(*list);
    };
    ASSERT_NE(listIn(small, false), listIn(large, false)) << "the fonts must give the lists other sizes";
    ASSERT_NE(listIn(small, false), listIn(small, true)) << "the shape must give the list another size";

    for (int round = 0; round < 2; ++round) {
        for (QWidget* parent : {&small, &large, &small}) {
            const bool big = parent == &large;
            const CListPlace byHeader(parent, header);
            EXPECT_EQ(hints(byHeader), listIn(*parent, false)) << "round " << round << (big ? ", large" : ", small");
            const CListPlace byShape(parent, QStringLiteral("widened"), widened);
            EXPECT_EQ(hints(byShape), listIn(*parent, true)) << "round " << round << (big ? ", large" : ", small");
            EXPECT_FALSE(byHeader.IsBuilt());
            EXPECT_FALSE(byShape.IsBuilt());
        }
    }
}

} // namespace
