/*
 * Recognises anonymous blocks, parses them through a process-wide cache keyed by the exact text,
 * and passes the tree to the interpreter. Running from text goes through the same cache as parsing
 * directly. The name lookup at the end ties the block's bind names to the caller's values.
 */
#include "platform/db/plsql/Block.h"

#include "platform/db/plsql/Ast.h"
#include "platform/db/plsql/Interpreter.h"
#include "platform/db/plsql/Parser.h"

#include <QHash>
#include <QRegularExpression>

#include <mutex>

namespace plsql {

namespace {

// The module's blocks are fixed texts with bound values, so their number is
// small; the cap only guards against a caller that builds texts with values.
constexpr qsizetype kCacheLimit = 1024;

std::mutex& cacheMutex()
{
    static std::mutex m;
    return m;
}

QHash<QString, std::shared_ptr<const Block>>& cache()
{
    static QHash<QString, std::shared_ptr<const Block>> c;
    return c;
}

} // namespace

Block::Block(std::unique_ptr<ast::BlockNode> root)
    : m_root(std::move(root))
{
}

// Defined here because the header only declares BlockNode, and unique_ptr needs the full type to
// delete it.
Block::~Block() = default;

std::shared_ptr<const Block> Block::parse(const QString& text)
{
    {
        std::lock_guard lock(cacheMutex());
        if (auto it = cache().constFind(text); it != cache().constEnd())
            return it.value();
    }
    // Parsing runs outside the lock, so two threads may parse the same new text; the later insert
    // replaces the earlier, and both results stay valid through their shared pointers.
    std::shared_ptr<const Block> block(new Block(parseBlock(text)));
    std::lock_guard lock(cacheMutex());
    if (cache().size() >= kCacheLimit)
        cache().clear();
    cache().insert(text, block);
    return block;
}

bool isBlock(const QString& text)
{
    static const QRegularExpression start(QStringLiteral(R"(^(\s|--[^\n]*\n|/\*.*?\*/)*(BEGIN|DECLARE)\b)"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    return start.match(text).hasMatch();
}

void run(Executor& executor, const QString& text, Binds& params)
{
    // The temporary shared pointer lives until the call returns, so the block survives the cache
    // being cleared meanwhile.
    run(executor, *Block::parse(text), params);
}

void run(Executor& executor, const Block& block, Binds& params)
{
    execute(block.root(), executor, params);
}

Bind* findBind(Binds& binds, const QString& name)
{
    // Names match without regard to case; the result points into the list, so writing through it
    // changes the caller's bind.
    for (Bind& b : binds) {
        if (b.name.size() == name.size() && b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    }
    return nullptr;
}

const Bind* findBind(const Binds& binds, const QString& name)
{
    for (const Bind& b : binds) {
        if (b.name.size() == name.size() && b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    }
    return nullptr;
}

} // namespace plsql
