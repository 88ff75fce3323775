#pragma once
// The syndicate's books over a new database in a temporary program folder.
#include <gtest/gtest.h>

#include <string>

#include "app/syndicate_books.h"
#include "base/prompts.h"
#include "support/test_support.h"

namespace quintor::test {

class BooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ws.home = home.path();
        ASSERT_TRUE(books.open(ask));
    }
    void player(const std::string& name, double shares = 1, bool active = true) {
        PlayerRecord p{.Name = name, .Anteile = shares, .Email = {}, .Aktiv = active};
        savePlayer(db, p);
    }

    TempDir home;
    Workspace ws;
    Database db;
    SyndicateBooks books{ws, db};
    RecordingPrompts ask;
};

}  // namespace quintor::test
