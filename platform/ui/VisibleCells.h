#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/IndexPath.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace platform {

// What a list view (table or collection) keeps about its rows: the cells on screen by index path, the
// selected paths, and the inserts and deletes of an open batch update. The view owns the data source,
// the geometry and the reuse pool; this keeps the paths right as rows come and go.
template <class Cell> class VisibleCells {
public:
    using Entry = std::pair<IndexPath, std::shared_ptr<Cell>>;
    struct Updates {
        std::set<IndexPath> inserted;
        std::set<IndexPath> deleted;
    };

    // Cells on screen, in index path order.
    std::vector<std::shared_ptr<Cell>> cells() const
    {
        std::vector<std::shared_ptr<Cell>> cells;
        for (auto& [indexPath, cell] : shown_)
            cells.push_back(cell);
        return cells;
    }
    std::vector<IndexPath> indexPaths() const
    {
        std::vector<IndexPath> paths;
        for (auto& [indexPath, cell] : shown_)
            paths.push_back(indexPath);
        return paths;
    }
    std::shared_ptr<Cell> cellAt(const IndexPath& indexPath) const
    {
        auto it = shown_.find(indexPath);
        return it == shown_.end() ? nullptr : it->second;
    }
    std::optional<IndexPath> indexPathOf(const Cell& cell) const
    {
        for (auto& [indexPath, shown] : shown_)
            if (shown.get() == &cell)
                return indexPath;
        return std::nullopt;
    }
    void show(const IndexPath& indexPath, std::shared_ptr<Cell> cell) { shown_[indexPath] = std::move(cell); }
    void forget(const IndexPath& indexPath) { shown_.erase(indexPath); }
    // The shown cells whose paths `keep` refuses; a copy, as recycling them changes the map.
    std::vector<Entry> leaving(const std::function<bool(const IndexPath&)>& keep = {}) const
    {
        std::vector<Entry> entries;
        for (auto& entry : shown_)
            if (!keep || !keep(entry.first))
                entries.push_back(entry);
        return entries;
    }

    // Selection.
    const std::set<IndexPath>& selected() const { return selected_; }
    bool isSelected(const IndexPath& indexPath) const { return selected_.count(indexPath) != 0; }
    void setSelected(std::set<IndexPath> selected) { selected_ = std::move(selected); }
    void deselect(const IndexPath& indexPath) { selected_.erase(indexPath); }

    // Batch updates. Inside performBatch the inserts and deletes wait for the end of the outermost batch;
    // elsewhere they are the updates to apply at once.
    std::optional<Updates> insert(const std::vector<IndexPath>& indexPaths)
    {
        return record(indexPaths, &Updates::inserted);
    }
    std::optional<Updates> remove(const std::vector<IndexPath>& indexPaths)
    {
        return record(indexPaths, &Updates::deleted);
    }
    // Runs `updates` and hands what they recorded to `apply`; the completion runs `seconds` later on the
    // main loop, as the animation would end.
    void performBatch(const std::function<void()>& updates, std::function<void(bool)> completion, double seconds,
        const std::function<void(Updates)>& apply)
    {
        if (batch_) {
            if (updates)
                updates();
        } else {
            batch_ = Updates {};
            if (updates)
                updates();
            // A reload inside the block drops the batch: the view already shows the data as it is.
            if (batch_) {
                auto pending = std::move(*batch_);
                batch_.reset();
                apply(std::move(pending));
            }
        }
        if (completion) {
            auto loop = RunLoop::main();
            loop->postAt(loop->now() + seconds, [completion] { completion(true); });
        }
    }
    void cancelBatch() { batch_.reset(); }

    // Whether `updates` turn the section sizes `before` into the data source's sizes exactly: the same
    // number of sections, every deleted path there before, and each section changed by its own inserts
    // and deletes. `countAfter` is asked only while everything fits.
    static bool fits(const Updates& updates, const std::vector<std::size_t>& before, std::size_t sectionsAfter,
        const std::function<std::size_t(std::size_t)>& countAfter)
    {
        bool consistent = sectionsAfter == before.size();
        for (std::size_t s = 0; consistent && s < sectionsAfter; ++s) {
            std::size_t removedHere = 0, addedHere = 0;
            for (auto& indexPath : updates.deleted)
                if (indexPath.section == s) {
                    consistent = consistent && indexPath.row < before[s];
                    ++removedHere;
                }
            for (auto& indexPath : updates.inserted)
                if (indexPath.section == s)
                    ++addedHere;
            consistent = consistent && countAfter(s) + removedHere == before[s] + addedHere;
        }
        return consistent;
    }

    // Moves the shown cells and the selection to their paths after `updates`. The cells of deleted rows go
    // to `recycle` first, while the map still holds the old paths.
    void move(const Updates& updates, const std::function<void(const Entry&)>& recycle)
    {
        std::map<IndexPath, std::shared_ptr<Cell>> moved;
        std::vector<Entry> gone;
        for (auto& entry : shown_) {
            if (updates.deleted.count(entry.first))
                gone.push_back(entry);
            else
                moved[after(updates, entry.first)] = entry.second;
        }
        std::set<IndexPath> selected;
        for (auto& indexPath : selected_)
            if (!updates.deleted.count(indexPath))
                selected.insert(after(updates, indexPath));
        selected_ = std::move(selected);
        for (auto& entry : gone)
            recycle(entry);
        shown_ = std::move(moved);
    }

private:
    std::optional<Updates> record(const std::vector<IndexPath>& indexPaths, std::set<IndexPath> Updates::*kind)
    {
        Updates updates;
        Updates& target = batch_ ? *batch_ : updates;
        (target.*kind).insert(indexPaths.begin(), indexPaths.end());
        if (batch_)
            return std::nullopt;
        return updates;
    }
    // Where a surviving row lands: earlier deletes in its section move it up, inserts at or above it down.
    static IndexPath after(const Updates& updates, const IndexPath& indexPath)
    {
        std::size_t row = indexPath.row;
        for (auto& deleted : updates.deleted)
            if (deleted.section == indexPath.section && deleted.row < indexPath.row)
                --row;
        for (auto& inserted : updates.inserted)
            if (inserted.section == indexPath.section && inserted.row <= row)
                ++row;
        return { indexPath.section, row };
    }

    std::map<IndexPath, std::shared_ptr<Cell>> shown_;
    std::set<IndexPath> selected_;
    std::optional<Updates> batch_;
};

} // namespace platform
