// The invoker runs each command on a thread of its own.

#include "analytics/GA.Invoker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

class Comando : public ICommand, public std::enable_shared_from_this<Comando>
{
public:
    explicit Comando(bool falha) : m_falha(falha) {}
    std::atomic<int> runs{0};

    ICommandPtr Execute() override
    {
        ++runs;
        if (m_falha)
            throw std::runtime_error("falha no envio");
        return shared_from_this();
    }
    void SessionStart(bool) override {}

private:
    bool m_falha;
};

TEST(InvokerTest, ACommandThatFailsEndsItsThreadQuietlyAndTheOthersStillRun)
{
    const auto falha = std::make_shared<Comando>(true);
    const auto certo = std::make_shared<Comando>(false);
    const IInvokerPtr invoker = TGoogleAnalyticsInvoker::New()->Add(falha)->Add(certo);

    invoker->Execute();
    ASSERT_TRUE(GA::WaitForRunningHits(std::chrono::seconds(20)));
    EXPECT_EQ(falha->runs, 1);
    EXPECT_EQ(certo->runs, 1);

    // The list is kept: a second run starts the same commands again.
    invoker->Execute();
    ASSERT_TRUE(GA::WaitForRunningHits(std::chrono::seconds(20)));
    EXPECT_EQ(falha->runs, 2);
    EXPECT_EQ(certo->runs, 2);
    EXPECT_EQ(GA::RunningHits(), 0);
}

}  // namespace
