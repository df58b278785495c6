// The store in one SQLite database in WAL mode: a commit is one append to
// the write-ahead log, which survives the process being killed; the
// database file is brought up to date at checkpoints.
#include "store.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>
#include <system_error>
#include <thread>

namespace tilpet {
namespace server {

// Kind, seat, tile byte (value * 16 + color) and shape, a byte each.
std::int64_t pack_action(const game::Action& a) {
    // Value and color must each fit four bits, since a larger one would run into the neighbouring
    // field. Kind 1, seat 2, value 5, color 3 and shape 0 give the tile byte 0x53 and the result
    // 0x530201.
    const unsigned tile = static_cast<unsigned>(a.tile.value) << 4 | a.tile.color;
    return static_cast<std::int64_t>(static_cast<unsigned>(a.kind) | static_cast<unsigned>(a.seat) << 8 | tile << 16 |
                                     static_cast<unsigned>(a.shape) << 24);
}

bool unpack_action(std::int64_t v, game::Action& a) {
    // No field lies above the lowest 32 bits, so such a value is refused before the cast would cut
    // it short. On false the action passed in keeps its old content.
    if (v < 0 || v > 0xffffffffLL) return false;
    const auto u = static_cast<std::uint32_t>(v);
    if ((u & 0xff) >= game::kActionKinds || (u >> 8 & 0xff) >= game::kSeats) return false;
    a.kind = static_cast<game::ActionKind>(u & 0xff);
    a.seat = static_cast<std::uint8_t>(u >> 8 & 0xff);
    a.tile.color = static_cast<unsigned char>(u >> 16 & 15);
    a.tile.value = static_cast<unsigned char>(u >> 20 & 15);
    a.shape = static_cast<game::ChowShape>(u >> 24 & 0xff);
    return true;
}

namespace {

// Run at each open; IF NOT EXISTS leaves the tables of an earlier run as they are. With
// synchronous=NORMAL a WAL commit does not wait for a file sync, so a power cut may lose the
// latest commits. WITHOUT ROWID stores the actions in key order, so one hand's steps lie together
// for reading and deletion.
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS tables(id TEXT PRIMARY KEY, name TEXT, rules TEXT, honours INT, flowers INT,"
    " hands INT, bot0 TEXT, bot1 TEXT, bot2 TEXT, bot3 TEXT, stand_in TEXT, finished INT DEFAULT 0,"
    " score0 INT DEFAULT 0, score1 INT DEFAULT 0, score2 INT DEFAULT 0, score3 INT DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS seats(table_id TEXT, seat INT, token_hash TEXT, name TEXT,"
    " PRIMARY KEY(table_id, seat));"
    "CREATE TABLE IF NOT EXISTS hands(table_id TEXT, hand INT, seed INT, finished INT DEFAULT 0, log TEXT,"
    " PRIMARY KEY(table_id, hand));"
    "CREATE TABLE IF NOT EXISTS actions(table_id TEXT, hand INT, step INT, action INT,"
    " PRIMARY KEY(table_id, hand, step)) WITHOUT ROWID;";

// One prepared statement, reset after each use.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return m_stmt != nullptr; }
    Statement& text(int i, const std::string& s) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes now, so the string need not live until the
        // step. Parameters count from 1, while the columns read below count from 0.
        sqlite3_bind_text(m_stmt, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& integer(int i, std::int64_t v) {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    // Runs a statement without rows; true on success.
    bool run() {
        // The result is kept first, then the reset makes the statement ready to bind again.
        // Clearing the bindings keeps one call's values from reaching the next.
        const int rc = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        return rc == SQLITE_DONE;
    }
    // Steps to the next row; reset when none is left.
    bool row() {
        // While rows come the statement stays active, and SQLite refuses new bindings until it is
        // reset. A caller therefore reads on until false before binding again.
        if (sqlite3_step(m_stmt) == SQLITE_ROW) return true;
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        return false;
    }
    std::string column_text(int i) const {
        const unsigned char* t = sqlite3_column_text(m_stmt, i);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, i)))
                 : std::string();
    }
    std::int64_t column_int(int i) const { return sqlite3_column_int64(m_stmt, i); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Folds the write-ahead log into the database from a connection of its
// own, once a second, so that no write of a table ever waits for the
// checkpoint's file sync.
class Checkpointer {
public:
    explicit Checkpointer(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            // SQLite may hand back a handle even when the open fails, so it is closed here. The
            // null left behind makes the destructor's close do nothing, and running() stays false.
            sqlite3_close(m_db);
            m_db = nullptr;
            return;
        }
        sqlite3_busy_timeout(m_db, 1000);
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread: the writer's own checkpoints stay on (see below).
        }
    }
    ~Checkpointer() {
        {
            // The flag changes under the mutex so that run() cannot miss the wake between testing
            // it and going to sleep. The join precedes the close because the thread still uses
            // m_db.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
        sqlite3_close(m_db);
    }
    bool running() const { return m_thread.joinable(); }

private:
    void run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The wait gives false after a second without a stop, which leads to a checkpoint. PASSIVE
        // copies what it can without waiting for readers or writers, and a later round takes the
        // rest.
        while (!m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop; }))
            sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        // One last pass after the stop takes in commits made since the previous round.
        sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    sqlite3* m_db = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
};

// Table reads and writes share one connection and its statements under m_mutex, while decisions
// first pass through a queue with a mutex of its own. The two are never held together, so
// decisions can queue up while a batch is written.
class SqliteStore final : public Store {
public:
    explicit SqliteStore(sqlite3* db)
        : m_db(db),
          m_createTable(db, "INSERT INTO tables(id,name,rules,honours,flowers,hands,bot0,bot1,bot2,bot3,stand_in)"
                            " VALUES(?,?,?,?,?,?,?,?,?,?,?)"),
          m_setSeat(db, "INSERT OR REPLACE INTO seats(table_id,seat,token_hash,name) VALUES(?,?,?,?)"),
          m_beginHand(db, "INSERT OR REPLACE INTO hands(table_id,hand,seed) VALUES(?,?,?)"),
          m_addAction(db, "INSERT OR REPLACE INTO actions(table_id,hand,step,action) VALUES(?,?,?,?)"),
          m_finishHand(db, "UPDATE hands SET finished=1, log=? WHERE table_id=? AND hand=?"),
          m_dropActions(db, "DELETE FROM actions WHERE table_id=? AND hand=?"),
          m_scores(db, "UPDATE tables SET score0=?, score1=?, score2=?, score3=? WHERE id=?"),
          m_finishTable(db, "UPDATE tables SET finished=1 WHERE id=?"),
          m_handLog(db, "SELECT log FROM hands WHERE table_id=? AND hand=? AND finished=1") {}

    bool prepared() const {
        return m_createTable.ok() && m_setSeat.ok() && m_beginHand.ok() && m_addAction.ok() && m_finishHand.ok() &&
               m_dropActions.ok() && m_scores.ok() && m_finishTable.ok() && m_handLog.ok();
    }

    bool create_table(const std::string& id, const TableSettings& s) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_createTable.text(1, id).text(2, s.name).text(3, s.rules).integer(4, s.honours).integer(5, s.flowers);
        m_createTable.integer(6, s.hands);
        for (int i = 0; i < game::kSeats; ++i) m_createTable.text(7 + i, s.bots[i]);
        m_createTable.text(11, s.stand_in);
        return done(m_createTable.run());
    }

    bool set_seat(const std::string& id, int seat, const StoredSeat& p) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return done(m_setSeat.text(1, id).integer(2, seat).text(3, p.token_hash).text(4, p.name).run());
    }

    bool begin_hand(const std::string& id, int hand, std::uint64_t seed) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        // SQLite integers are signed, so the seed is kept by its bits: 2^64 - 1 is stored as -1,
        // and unfinished() casts it back. Replacing a row also resets finished to 0 and the log to
        // NULL, as the INSERT names neither.
        return done(m_beginHand.text(1, id).integer(2, hand).integer(3, static_cast<std::int64_t>(seed)).run());
    }

    // Group commit: the decisions of every table waiting at once go in one
    // transaction. The first waiter writes the batch while the others wait
    // for it; each returns only once its own decision is committed.
    bool add_action(const std::string& id, int hand, int step, const game::Action& a) override {
        std::unique_lock<std::mutex> queue(m_queueMutex);
        // Ticket and row are added under one lock, so whenever no batch is being written m_pending
        // holds exactly the tickets m_committed + 1 to m_enqueued, in order.
        const std::uint64_t ticket = ++m_enqueued;
        m_pending.push_back(Pending{id, hand, step, pack_action(a)});
        while (m_committed < ticket) {
            if (m_writing) {
                m_batchDone.wait(queue);
                continue;
            }
            // Say tickets 6 and 7 arrive while 5 is being written. They wait until m_committed is
            // 5; then one of them takes both rows as the batch 6 to 7 and sets m_committed to 7,
            // which releases the other without a write of its own.
            m_writing = true;
            std::vector<Pending> batch;
            batch.swap(m_pending);
            const std::uint64_t first = m_committed + 1, last = m_enqueued;
            // The queue is open during the write so that other callers can join the next batch;
            // m_writing keeps a second writer out meanwhile.
            queue.unlock();
            const bool ok = write_batch(batch);
            queue.lock();
            if (!ok) {
                if (m_failed.size() >= 64) m_failed.erase(m_failed.begin());
                m_failed.push_back({first, last});
            }
            // This moves on even after a failure, or the batch's waiters would never leave the
            // loop; m_failed tells them the outcome.
            m_committed = last;
            m_writing = false;
            m_batchDone.notify_all();
        }
        // A batch succeeds or fails as a whole: with the range 6 to 7 recorded, both tickets
        // return false even if only one row was refused.
        for (const auto& f : m_failed)
            if (ticket >= f.first && ticket <= f.second) return false;
        return true;
    }

    // The log, the scores and the actions' removal (the log holds them) in
    // one transaction.
    bool finish_hand(const std::string& id, int hand, const std::string& log,
                     const std::array<int, game::kSeats>& scores) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The mutex is held from BEGIN to the end, since another thread's statement on this
        // connection would otherwise become part of the transaction.
        if (!exec("BEGIN")) return false;
        bool ok = m_finishHand.text(1, log).text(2, id).integer(3, hand).run();
        ok = ok && m_dropActions.text(1, id).integer(2, hand).run();
        for (int i = 0; ok && i < game::kSeats; ++i) m_scores.integer(1 + i, scores[i]);
        ok = ok && m_scores.text(5, id).run();
        if (!ok) {
            // The message is saved before the ROLLBACK, because sqlite3_errmsg describes the
            // latest call on the connection.
            record_error();
            exec("ROLLBACK");
            return false;
        }
        return exec("COMMIT");
    }

    bool finish_table(const std::string& id) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return done(m_finishTable.text(1, id).run());
    }

    bool unfinished(std::vector<StoredTable>& out) override;

    bool hand_log(const std::string& id, int hand, std::string& log) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handLog.text(1, id).integer(2, hand);
        if (!m_handLog.row()) return false;
        log = m_handLog.column_text(0);
        // Reading on to the end resets the statement; left on its row, it would keep a read
        // transaction open and hold back checkpoints.
        while (m_handLog.row()) {
        }
        return true;
    }

    std::string error() const override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_error;
    }

    sqlite3* db() const { return m_db; }

    struct Pending {
        std::string id;
        int hand, step;
        std::int64_t action;
    };
    bool write_batch(const std::vector<Pending>& batch) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!exec("BEGIN")) return false;
        bool ok = true;
        for (const Pending& p : batch)
            ok = ok && m_addAction.text(1, p.id).integer(2, p.hand).integer(3, p.step).integer(4, p.action).run();
        if (!ok) {
            record_error();
            exec("ROLLBACK");
            return false;
        }
        return exec("COMMIT");
    }

    // Checkpoints move to their own thread; without it the writer keeps them.
    void start_checkpoints(const std::string& path) {
        // A database in memory, or the temporary one SQLite makes for an empty path, belongs to
        // its own connection, so a second connection would open a different one.
        if (path == ":memory:" || path.empty()) return;
        m_checkpointer = std::make_unique<Checkpointer>(path);
        // Turned off only when the thread really runs; otherwise nothing would fold the log and it
        // would keep growing.
        if (m_checkpointer->running()) sqlite3_wal_autocheckpoint(m_db, 0);
    }

private:
    bool done(bool ok) {
        if (!ok) record_error();
        return ok;
    }
    void record_error() { m_error = sqlite3_errmsg(m_db); }
    bool exec(const char* sql) { return done(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK); }

    // sqlite3_close refuses a connection that still has statements, so this must run after the
    // Statement members are finalized.
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close(db); }
    };
    sqlite3* m_db;
    Closer m_closer{m_db};  // declared before the statements: destroyed after them
    mutable std::mutex m_mutex;
    std::string m_error;
    Statement m_createTable, m_setSeat, m_beginHand, m_addAction, m_finishHand, m_dropActions, m_scores,
        m_finishTable, m_handLog;
    std::unique_ptr<Checkpointer> m_checkpointer;  // stopped before the statements go

    std::mutex m_queueMutex;
    std::condition_variable m_batchDone;
    std::vector<Pending> m_pending;
    // m_enqueued is the last ticket handed out, m_committed the last one settled, failed batches
    // included.
    std::uint64_t m_enqueued = 0, m_committed = 0;
    bool m_writing = false;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> m_failed;  // tickets of batches not written
};

bool SqliteStore::unfinished(std::vector<StoredTable>& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Statement tables(m_db,
                     "SELECT id,name,rules,honours,flowers,hands,bot0,bot1,bot2,bot3,stand_in,score0,score1,score2,score3"
                     " FROM tables WHERE finished=0 ORDER BY rowid");
    Statement seats(m_db, "SELECT seat,token_hash,name FROM seats WHERE table_id=?");
    Statement hand(m_db, "SELECT hand,seed,finished FROM hands WHERE table_id=? ORDER BY hand DESC LIMIT 1");
    Statement actions(m_db, "SELECT step,action FROM actions WHERE table_id=? AND hand=? ORDER BY step");
    if (!tables.ok() || !seats.ok() || !hand.ok() || !actions.ok()) return done(false);
    out.clear();
    while (tables.row()) {
        StoredTable t;
        t.id = tables.column_text(0);
        t.settings.name = tables.column_text(1);
        t.settings.rules = tables.column_text(2);
        t.settings.honours = tables.column_int(3) != 0;
        t.settings.flowers = tables.column_int(4) != 0;
        t.settings.hands = static_cast<int>(tables.column_int(5));
        // Columns count from 0 in the order of the SELECT: bots in 6 to 9, stand_in in 10, scores
        // in 11 to 14.
        for (int i = 0; i < game::kSeats; ++i) t.settings.bots[i] = tables.column_text(6 + i);
        t.settings.stand_in = tables.column_text(10);
        for (int i = 0; i < game::kSeats; ++i) t.match_scores[i] = static_cast<int>(tables.column_int(11 + i));
        out.push_back(std::move(t));
    }
    for (StoredTable& t : out) {
        seats.text(1, t.id);
        while (seats.row()) {
            const std::int64_t s = seats.column_int(0);
            if (s < 0 || s >= game::kSeats) continue;
            t.seats[s].token_hash = seats.column_text(1);
            t.seats[s].name = seats.column_text(2);
        }
        hand.text(1, t.id);
        if (hand.row()) {
            t.hand = static_cast<int>(hand.column_int(0));
            t.seed = static_cast<std::uint64_t>(hand.column_int(1));
            t.hand_finished = hand.column_int(2) != 0;
            // The query gives one row at most, but the statement must be stepped past it to be
            // reset, or binding the next table's id would fail.
            while (hand.row()) {
            }
        }
        // Before the first hand there is nothing to load, and finish_hand() has deleted the
        // actions of a finished one.
        if (t.hand < 0 || t.hand_finished) continue;
        actions.text(1, t.id).integer(2, t.hand);
        // Once a step is missing or damaged, this count stops and the ascending steps have passed
        // it: steps 0, 1, 3, 4 yield only 0 and 1. The loop still runs to the end, because that is
        // what resets the statement.
        int expected = 0;
        while (actions.row()) {
            game::Action a;
            // A gap or a damaged row ends the hand's decisions there.
            if (actions.column_int(0) != expected || !unpack_action(actions.column_int(1), a)) continue;
            t.actions.push_back(a);
            ++expected;
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<Store> open_sqlite_store(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    // A lock held by another connection, the checkpointer's for one, is waited for up to 5 seconds
    // before a call fails as busy.
    sqlite3_busy_timeout(db, 5000);
    char* message = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        error = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns the connection and its Closer closes it, which is why the failure
    // below returns without a sqlite3_close.
    auto store = std::make_unique<SqliteStore>(db);
    if (!store->prepared()) {
        error = sqlite3_errmsg(db);
        return nullptr;
    }
    store->start_checkpoints(path);
    return store;
}

}  // namespace server
}  // namespace tilpet
