#pragma once
// A class-wide pool of records of one leaf class, for callers that recycle records. The engine
// itself always makes new records, so in the running game the pools stay empty.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <class Record> class Pooled : public std::enable_shared_from_this<Record> {
public:
    // Appends the record to its class's pool (a null record is ignored).
    static void toPool(std::shared_ptr<Record> record) {
        if (record) {
            records().push_back(std::move(record));
        }
    }
    // Removes and returns the last pooled record with its contents as they were, or a new record
    // when the pool is empty.
    static std::shared_ptr<Record> getInstance() {
        auto& pool = records();
        if (pool.empty()) {
            return std::make_shared<Record>();
        }
        std::shared_ptr<Record> record = std::move(pool.back());
        pool.pop_back();
        return record;
    }
    // Returns the number of pooled records of this class.
    static std::size_t getPoolSize() { return records().size(); }

protected:
    // Pools this record; a record that no shared_ptr owns cannot be pooled and is left alone.
    void poolSelf() {
        if (auto self = this->weak_from_this().lock()) {
            toPool(std::move(self));
        }
    }

private:
    static std::vector<std::shared_ptr<Record>>& records() {
        static std::vector<std::shared_ptr<Record>> pool;
        return pool;
    }
};
