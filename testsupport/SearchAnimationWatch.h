#pragma once

#include "framework/AnimateCtrl.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

// What a search page shows while its search fills the result list: at each change of the
// list's rows (a row added, or the rows shown at once), the number of rows, the animation
// and the page's buttons, as a person would see them at that moment; and whether the
// animation moves on while the rows are read. While the watch lives, the animation's clock
// moves on by a frame's time at each look at it, so a search that lets the clip play shows a
// new frame for each look, and one that does not shows its first frame only.
class SearchAnimationWatch {
public:
    struct Moment {
        int rows = 0;
        bool shown = false;
        bool playing = false;
        bool anyButtonEnabled = false;
    };

    SearchAnimationWatch(QAbstractItemView* list, CAnimateCtrl* animation, QList<QWidget*> buttons)
        : m_animation(animation), m_buttons(std::move(buttons))
    {
        m_previousClock = CAnimateCtrl::SetClock([this] {
            if (m_animation->IsPlaying())
                framesSeen.insert(m_animation->GetCurrentFrame());
            m_now += CAnimateCtrl::kFrameMilliseconds;
            return m_now;
        });
        QAbstractItemModel* model = list->model();
        const auto look = [this, model] {
            Moment m;
            m.rows = model->rowCount();
            m.shown = !m_animation->isHidden();
            m.playing = m_animation->IsPlaying();
            for (QWidget* button : m_buttons)
                m.anyButtonEnabled = m.anyButtonEnabled || button->isEnabled();
            moments << m;
        };
        m_connections << QObject::connect(model, &QAbstractItemModel::rowsInserted, look)
                      << QObject::connect(model, &QAbstractItemModel::modelReset, look);
    }
    ~SearchAnimationWatch()
    {
        CAnimateCtrl::SetClock(std::move(m_previousClock));
        for (const QMetaObject::Connection& c : m_connections)
            QObject::disconnect(c);
    }
    SearchAnimationWatch(const SearchAnimationWatch&) = delete;
    SearchAnimationWatch& operator=(const SearchAnimationWatch&) = delete;

    // The moment the list held `rows` rows during the search (the last such); none: rows -1.
    Moment At(int rows) const
    {
        for (qsizetype i = moments.size() - 1; i >= 0; --i)
            if (moments[i].rows == rows)
                return moments[i];
        return Moment{-1};
    }
    // The animation as a search leaves it: stopped, at its first frame and hidden.
    bool AtRest() const { return m_animation->isHidden() && !m_animation->IsPlaying() && m_animation->GetCurrentFrame() == 0; }

    // What every search page shows of a search that found `rows` rows: while the list held
    // them the animation played, shown only when `shown`, with every button disabled; after
    // the search the animation is at rest and every button enabled again. The failure names
    // each thing that was otherwise.
    ::testing::AssertionResult PlayedWhileSearching(int rows, bool shown) const
    {
        const Moment m = At(rows);
        if (m.rows != rows)
            return ::testing::AssertionFailure() << "the list never held " << rows << " rows";
        QStringList wrong;
        if (m.shown != shown)
            wrong << (shown ? QStringLiteral("the animation was hidden") : QStringLiteral("the animation was shown"));
        if (!m.playing)
            wrong << QStringLiteral("the animation was not playing");
        if (framesSeen.size() < 2)
            wrong << QStringLiteral("the animation never moved while the rows were read");
        if (m.anyButtonEnabled)
            wrong << QStringLiteral("a button was enabled during the search");
        if (!AtRest())
            wrong << QStringLiteral("the animation is not stopped, rewound and hidden after it");
        for (const QWidget* button : m_buttons)
            if (!button->isEnabled())
                wrong << QStringLiteral("a button is disabled after it");
        if (!wrong.isEmpty())
            return ::testing::AssertionFailure() << "at " << rows << " rows: " << wrong.join(QStringLiteral("; ")).toStdString();
        return ::testing::AssertionSuccess();
    }

    QList<Moment> moments;
    // The frames the playing animation showed when its clock was looked at.
    QSet<int> framesSeen;

private:
    CAnimateCtrl::Clock m_previousClock;
    qint64 m_now = 0;
    CAnimateCtrl* m_animation;
    QList<QWidget*> m_buttons;
    QList<QMetaObject::Connection> m_connections;
};
