#pragma once

#include "util/delay_timer.h"

#include <QAbstractListModel>

#include <deque>

namespace veyra {

// The celebration effects on screen, oldest first. Each one stays for a fixed lifetime, so effects
// of completions in quick succession overlap.
class CelebrationEffectModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { EffectIdRole = Qt::UserRole + 1 };

    explicit CelebrationEffectModel(DelayTimers& timers, std::chrono::milliseconds lifetime, QObject* parent = nullptr);
    ~CelebrationEffectModel() override;

    void add();
    void clear();

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    struct Effect {
        int id = 0;
        std::unique_ptr<DelayTimer> expiry;
    };

    void remove(int effectId);

    DelayTimers& _timers;
    std::chrono::milliseconds _lifetime;
    std::deque<Effect> _effects;
    int _lastId = 0;
};

} // namespace veyra
