#pragma once

#include "framework/AnimateCtrl.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QList>
#include <QWidget>

// What a search page shows while its search fills the result list: at each change of the
// list's rows (a row added, or the rows shown at once), the number of rows, the animation
// and the page's buttons, as a person would see them at that moment.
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

    QList<Moment> moments;

private:
    CAnimateCtrl* m_animation;
    QList<QWidget*> m_buttons;
    QList<QMetaObject::Connection> m_connections;
};
