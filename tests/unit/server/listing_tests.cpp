// The open-challenge listing read from its index and kept between requests: order and pages
// across every challenge state and stale acceptances, changes seen at once (also when another
// connection makes them), and the query plans that keep a page's cost flat.
#include "store/sqlite_database.h"
#include "test_database.h"
#include "store/open_listing.h"
#include "store/statement.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <random>

using namespace kelvra::server;

namespace {

constexpr std::int64_t kGrace = 60000;
constexpr std::int64_t kT0 = 1'800'000'000'000;

// What the listing must show, stated the long way on a copy of the rows.
struct ModelRow
{
    std::int64_t id = 0;
    std::string discipline;
    std::string status;
    std::int64_t createdAt = 0;
    std::int64_t acceptedAt = 0;
    int pktime = 0;
    int mmtime = 0;

    bool listedAt(std::int64_t now) const
    {
        return status == challenge_status::open ||
               (status == challenge_status::accepted && acceptedAt + pktime + mmtime + kGrace < now);
    }
};

class ListingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device random;
        m_dir = std::filesystem::temp_directory_path() / ("kelvra-listing-test-" + std::to_string(random()));
        std::filesystem::create_directories(m_dir);
        m_database = std::make_unique<TestDatabase>(path());
        m_db = openDatabase(m_database->address());
        m_alice = *m_db->createUser("alice", "s", "h", 1, kT0);
        m_bob = *m_db->createUser("bob", "s", "h", 1, kT0);
    }
    void TearDown() override
    {
        m_db.reset();
        m_database.reset();
        std::filesystem::remove_all(m_dir);
    }
    std::string path() const { return (m_dir / "store.db").string(); }

    ModelRow& add(const std::string& discipline, const std::string& status, std::int64_t createdAt, int limitsMs)
    {
        ChallengeRecord c;
        c.discipline = discipline;
        c.senderId = m_alice;
        c.senderPt = "pc";
        c.content = "1|2";
        c.lang = "cn";
        c.pktime = limitsMs;
        c.mmtime = limitsMs;
        c.num = 2;
        c.status = status;
        c.createdAt = createdAt;
        const std::int64_t id = m_db->insertChallenge(c);
        m_rows.push_back({id, discipline, status, createdAt, 0, limitsMs, limitsMs});
        return m_rows.back();
    }

    void accept(ModelRow& row, std::int64_t at)
    {
        ASSERT_TRUE(m_db->acceptChallenge(row.id, m_bob, "pc", at, kGrace));
        row.status = challenge_status::accepted;
        row.acceptedAt = at;
    }

    void complete(ModelRow& row)
    {
        AnswerRecord a;
        a.challengeId = row.id;
        a.role = roles::acceptor;
        a.answer = "1|2";
        a.rate = "100%";
        a.submittedAt = kT0;
        ASSERT_EQ(m_db->recordAnswer(a, m_bob, "蓝方胜"), Database::AnswerStored::Stored);
        row.status = challenge_status::completed;
    }

    std::vector<std::int64_t> expected(const std::string& discipline, std::int64_t now) const
    {
        std::vector<ModelRow> listed;
        for (const ModelRow& r : m_rows)
            if (r.discipline == discipline && r.listedAt(now))
                listed.push_back(r);
        std::sort(listed.begin(), listed.end(), [](const ModelRow& a, const ModelRow& b) {
            return a.createdAt != b.createdAt ? a.createdAt > b.createdAt : a.id > b.id;
        });
        std::vector<std::int64_t> ids;
        for (const ModelRow& r : listed)
            ids.push_back(r.id);
        return ids;
    }

    // Every page of 10, as the listing route reads them, against the model.
    void expectListing(const std::string& discipline, std::int64_t now, const std::string& when)
    {
        SCOPED_TRACE(discipline + " " + when);
        const std::vector<std::int64_t> want = expected(discipline, now);
        ASSERT_EQ(m_db->countOpen(discipline, now, kGrace), static_cast<std::int64_t>(want.size()));
        std::vector<std::int64_t> got;
        for (int offset = 0; offset <= static_cast<int>(want.size()); offset += 10) {
            const auto page = m_db->listOpen(discipline, now, kGrace, 10, offset);
            EXPECT_LE(page.size(), 10u);
            for (const ChallengeRecord& c : page) {
                EXPECT_EQ(c.senderName, "alice");
                got.push_back(c.id);
            }
        }
        EXPECT_EQ(got, want);
        // What is kept under a version (the rendered pages) must not outlive a change.
        const std::uint64_t version = m_db->openListingVersion(discipline, now, kGrace);
        auto& seen = m_seen[discipline];
        if (seen.first == version) {
            EXPECT_EQ(seen.second, want) << "the listing changed under version " << version;
        }
        seen = {version, want};
    }

    std::filesystem::path m_dir;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<Database> m_db;
    std::int64_t m_alice = 0;
    std::int64_t m_bob = 0;
    std::vector<ModelRow> m_rows;
    std::map<std::string, std::pair<std::uint64_t, std::vector<std::int64_t>>> m_seen;
};

TEST_F(ListingTest, PagesFollowEveryStateChangeAndStaleAcceptance)
{
    m_rows.reserve(400);
    std::mt19937 rng(7);
    const std::string states[] = {challenge_status::open, challenge_status::playing, challenge_status::completed};
    for (int n = 0; n < 300; ++n) {
        // Three rows share each creation time, so the id breaks the ties.
        ModelRow& row = add("NumPk", states[rng() % 3], kT0 + n / 3, 1000 * (1 + static_cast<int>(rng() % 5)));
        if (row.status == challenge_status::open && rng() % 3 == 0)
            accept(row, kT0 + static_cast<std::int64_t>(rng() % 20000));
    }
    for (int n = 0; n < 25; ++n)
        add("BinaryPk", challenge_status::open, kT0 + n, 1000);

    // Acceptances turn stale one after another as the clock moves on.
    for (const std::int64_t now : {kT0 + 1000, kT0 + 63000, kT0 + 70000, kT0 + 75000, kT0 + 90000})
        expectListing("NumPk", now, "at +" + std::to_string(now - kT0));
    expectListing("BinaryPk", kT0 + 90000, "other discipline");

    const std::int64_t now = kT0 + 90000;
    std::vector<ModelRow*> open, stale;
    for (ModelRow& r : m_rows) {
        if (r.discipline == "NumPk" && r.status == challenge_status::open)
            open.push_back(&r);
        if (r.status == challenge_status::accepted && r.listedAt(now))
            stale.push_back(&r);
    }
    ASSERT_GE(open.size(), 3u);
    ASSERT_GE(stale.size(), 2u);
    accept(*open[0], now);
    expectListing("NumPk", now, "after an acceptance");
    accept(*stale[0], now);
    expectListing("NumPk", now, "after a stale one is taken again");
    complete(*stale[1]);
    expectListing("NumPk", now, "after a stale one is completed");
    add("NumPk", challenge_status::open, kT0 + 500, 1000);
    expectListing("NumPk", now, "after a new one opens");
    expectListing("NumPk", now + 61000 + 10000, "once the new acceptances are stale too");

    // Another connection to the database (another server process, a repair by hand).
    const std::string done = "UPDATE challenges SET status = 'completed' WHERE id = " + std::to_string(open[1]->id);
    if (TestDatabase::postgres()) {
        m_database->queryText(done);
    } else {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, done.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    }
    open[1]->status = challenge_status::completed;
    expectListing("NumPk", now + 71000, "after a change by another connection");
}

// The kept list follows each changed row on its own connection: after every step of a random
// run of inserts, acceptances, answers, deletions and acceptances turning stale it equals a
// full read of the index, and it is read whole only after what it cannot follow (a rolled-back
// transaction, a bulk change).
TEST_F(ListingTest, FollowedChangesMatchAFullReadAfterEveryStep)
{
    m_db.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    // Its prepared statements go before the connection closes.
    auto listing = std::make_unique<OpenListing>(db);
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    const auto run = [db](const std::string& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    };
    const auto fullRead = [db](const std::string& discipline, std::int64_t now) {
        Statement st(db, OpenListing::listedIdsSql().c_str());
        st.bind(1, discipline).bind(2, now).bind(3, kGrace);
        std::vector<std::int64_t> ids;
        while (st.step())
            ids.push_back(st.int64(0));
        return ids;
    };
    // A row meeting `where`, chosen by the run's own generator.
    const auto someId = [db](std::mt19937& rng, const std::string& where) -> std::int64_t {
        Statement count(db, ("SELECT COUNT(*) FROM challenges WHERE " + where).c_str());
        const std::int64_t rows = count.step() ? count.int64(0) : 0;
        if (rows == 0)
            return 0;
        Statement st(db, ("SELECT id FROM challenges WHERE " + where + " ORDER BY id LIMIT 1 OFFSET ?1").c_str());
        st.bind(1, static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(rows)));
        return st.step() ? st.int64(0) : 0;
    };
    const std::string disciplines[] = {"NumPk", "BinaryPk"};
    std::mt19937 rng(11);
    std::int64_t now = kT0;
    std::map<std::string, std::pair<std::uint64_t, std::vector<std::int64_t>>> seen;
    // The first read of each discipline; after what cannot be followed, one per discipline (and
    // one inside an undone transaction when its change was too large to follow).
    std::uint64_t allowedReads = 2;
    int undone = 0;
    int settledHits = 0;
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (step == 300 || step == 500) {
            // More rows at once than are followed one by one.
            run("UPDATE challenges SET pktime = pktime");
            allowedReads += 2;
        }
        const int changes = rng() % 6 == 0 ? 3 : 1;
        for (int n = 0; n < changes; ++n) {
            const unsigned what = rng() % 100;
            const std::string& discipline = disciplines[rng() % 2];
            if (what < 35) {
                // Creation times in a narrow range, so rows share them and the id breaks ties.
                static const char* const states[] = {"open", "playing", "accepted", "completed"};
                const char* status = states[rng() % 4];
                const int limits = 1000 * (1 + static_cast<int>(rng() % 5));
                run("INSERT INTO challenges (discipline, sender_id, sender_pt, content, lang, pktime, mmtime, num, "
                    "status, created_at, accepted_at) VALUES ('" +
                    discipline + "', " + std::to_string(m_alice) + ", 'pc', '1|2', 'cn', " + std::to_string(limits) +
                    ", " + std::to_string(limits) + ", 2, '" + status + "', " +
                    std::to_string(kT0 + static_cast<std::int64_t>(rng() % 50)) + ", " +
                    std::to_string(now - static_cast<std::int64_t>(rng() % 80000)) + ")");
            } else if (what < 55) {
                if (const auto id = someId(rng, "taken_until IS NOT NULL"))
                    run("UPDATE challenges SET status = 'accepted', acceptor_id = " + std::to_string(m_bob) +
                        ", accepted_at = " + std::to_string(now - static_cast<std::int64_t>(rng() % 70000)) +
                        " WHERE id = " + std::to_string(id));
            } else if (what < 65) {
                if (const auto id = someId(rng, "status = 'playing'"))
                    run("UPDATE challenges SET status = 'open' WHERE id = " + std::to_string(id));
            } else if (what < 80) {
                if (const auto id = someId(rng, "status = 'accepted'"))
                    run("UPDATE challenges SET status = 'completed', won = 'x' WHERE id = " + std::to_string(id));
            } else if (what < 85) {
                if (const auto id = someId(rng, "1"))
                    run("DELETE FROM challenges WHERE id = " + std::to_string(id));
            } else if (what < 87) {
                // Listed inside a transaction that is then undone.
                run("BEGIN");
                run("UPDATE challenges SET status = 'open' WHERE status = 'completed'");
                ASSERT_EQ(listing->ids(discipline, now, kGrace), fullRead(discipline, now));
                run("ROLLBACK");
                allowedReads += 3;
                ++undone;
            } else {
                // Acceptances turn stale as the clock moves on.
                now += static_cast<std::int64_t>(rng() % 8000);
            }
        }
        for (const std::string& discipline : disciplines) {
            // What an unchanged listing's readers get without the connection must be what
            // working it out gives.
            const auto settled = listing->settledVersion(discipline, now, kGrace);
            const std::uint64_t version = listing->version(discipline, now, kGrace);
            if (settled) {
                ASSERT_EQ(*settled, version) << discipline << " at +" << now - kT0;
                ++settledHits;
            }
            const std::vector<std::int64_t> kept = listing->ids(discipline, now, kGrace);
            const std::vector<std::int64_t> want = fullRead(discipline, now);
            ASSERT_EQ(kept, want) << discipline << " at +" << now - kT0;
            auto& last = seen[discipline];
            if (last.first == version) {
                ASSERT_EQ(last.second, want) << discipline << " changed under version " << version;
            }
            last = {version, want};
        }
    }
    EXPECT_GT(fullRead("NumPk", now).size() + fullRead("BinaryPk", now).size(), 50u);
    const auto stale = [&] {
        Statement st(db, "SELECT COUNT(*) FROM challenges WHERE status = 'accepted' AND taken_until < ?1 - ?2");
        st.bind(1, now).bind(2, kGrace);
        return st.step() ? st.int64(0) : 0;
    };
    EXPECT_GT(stale(), 0) << "no acceptance turned stale";
    EXPECT_GT(undone, 0);
    EXPECT_GT(settledHits, 10) << "the steps that changed nothing were not answered as settled";
    EXPECT_LE(listing->fullReads(), allowedReads);
    listing.reset();
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
}

// A settled version stands only while nothing can have changed: a write on the connection,
// the moment an acceptance turns stale, another grace, time running backwards, and after a
// second a change by another connection end it.
TEST_F(ListingTest, SettledVersionEndsWithEveryPossibleChange)
{
    m_db.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    auto listing = std::make_unique<OpenListing>(db);
    const auto run = [](sqlite3* on, const std::string& sql) {
        EXPECT_EQ(sqlite3_exec(on, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    };
    const std::string insert = "INSERT INTO challenges (discipline, sender_id, sender_pt, content, lang, pktime, "
                               "mmtime, num, status, created_at, accepted_at) VALUES ('NumPk', " +
                               std::to_string(m_alice) + ", 'pc', '1|2', 'cn', 1000, 1000, 2, ";
    run(db, insert + "'open', " + std::to_string(kT0) + ", NULL)");
    // Accepted at kT0: listed again from kT0 + 2000 + kGrace + 1 on.
    run(db, insert + "'accepted', " + std::to_string(kT0) + ", " + std::to_string(kT0) + ")");

    EXPECT_EQ(listing->settledVersion("NumPk", kT0, kGrace), std::nullopt) << "nothing worked out yet";
    std::uint64_t version = listing->version("NumPk", kT0, kGrace);
    EXPECT_EQ(listing->settledVersion("NumPk", kT0 + 500, kGrace), version);
    EXPECT_EQ(listing->settledVersion("NumPk", kT0 - 1, kGrace), std::nullopt);
    EXPECT_EQ(listing->settledVersion("NumPk", kT0 + 500, kGrace + 1), std::nullopt);
    EXPECT_EQ(listing->settledVersion("BinaryPk", kT0 + 500, kGrace), std::nullopt);

    run(db, "UPDATE challenges SET pktime = pktime WHERE status = 'open'");
    EXPECT_EQ(listing->settledVersion("NumPk", kT0 + 500, kGrace), std::nullopt) << "after a write";
    version = listing->version("NumPk", kT0 + 500, kGrace);
    EXPECT_EQ(listing->settledVersion("NumPk", kT0 + 600, kGrace), version);

    // The stale moment inside the second after the look.
    const std::int64_t stale = kT0 + 2000 + kGrace + 1;
    version = listing->version("NumPk", stale - 500, kGrace);
    EXPECT_EQ(listing->settledVersion("NumPk", stale - 1, kGrace), version);
    EXPECT_EQ(listing->settledVersion("NumPk", stale, kGrace), std::nullopt) << "an acceptance turned stale";
    EXPECT_NE(listing->version("NumPk", stale, kGrace), version);

    // Another connection's change: seen at the next look, at most a second later.
    version = listing->version("NumPk", stale, kGrace);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
    run(other, "UPDATE challenges SET status = 'completed' WHERE status = 'open'");
    sqlite3_close(other);
    EXPECT_EQ(listing->settledVersion("NumPk", stale + OpenListing::kForeignLookMs - 1, kGrace), version);
    EXPECT_EQ(listing->settledVersion("NumPk", stale + OpenListing::kForeignLookMs, kGrace), std::nullopt);
    EXPECT_NE(listing->version("NumPk", stale + OpenListing::kForeignLookMs, kGrace), version);
    listing.reset();
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
}

TEST_F(ListingTest, ListingReadsItsIndexWithoutSortingAndExpiryUsesItsIndex)
{
    m_db.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    const auto plan = [db](const std::string& sql) {
        Statement st(db, ("EXPLAIN QUERY PLAN " + sql).c_str());
        std::string text;
        while (st.step())
            text += st.text(3) + "\n";
        return text;
    };
    const std::string listing = plan(OpenListing::listedIdsSql());
    EXPECT_NE(listing.find("USING COVERING INDEX challenges_listed"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("TEMP B-TREE"), std::string::npos) << listing;
    const std::string expiry = plan("DELETE FROM sessions WHERE last_seen < ?1");
    EXPECT_NE(expiry.find("sessions_by_last_seen"), std::string::npos) << expiry;
    sqlite3_close(db);
}

} // namespace
