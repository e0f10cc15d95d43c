// The largest content a client can ask for must leave room for its full answer within the
// request body limit, or the answer would be refused and the duel left hanging.
#include "data_cipher.h"
#include "disciplines/discipline_registry.h"
#include "http/http_support.h"

#include <gtest/gtest.h>

#include <climits>

using namespace kelvra::server;

TEST(AnswerSize, TheFullAnswerToTheLargestContentFitsARequestBody)
{
    const DisciplineRegistry registry = DisciplineRegistry::standard();
    std::mt19937_64 rng(7);
    for (const Discipline* discipline : registry.all()) {
        for (const std::string& lang : discipline->contentLanguages()) {
            SCOPED_TRACE(discipline->path() + "/" + lang);
            ContentOptions options;
            options.lang = lang;
            // The most a path may ask for, or the most a discipline that picks from a list takes.
            for (const int count : {INT_MAX, 300, 0}) {
                options.count = count;
                if (discipline->refuseOptions(options).empty())
                    break;
            }
            ASSERT_EQ(discipline->refuseOptions(options), "");
            const GeneratedContent content = discipline->generate(options, rng);
            const std::string answer = discipline->practiceAnswer(content.content, 1.0, rng);
            const std::string sent = kelvra::cipher::encipher(answer, "qmtrvlwkexbpdnhcf");
            // URL-encoding makes at most three bytes of each.
            const std::size_t body = std::string("op=3&data=").size() + 3 * std::max(sent.size(), answer.size());
            EXPECT_LE(body, kMaxBodyBytes) << content.num << " items";
        }
    }
}
