#pragma once
// Client-side filter expressions of the client data set: comparisons,
// LIKE with % and _, IS [NOT] NULL, IN, AND/OR/NOT, parentheses, TRUE/FALSE,
// arithmetic and a few functions (Upper, Lower, Trim, Substring, Year...).
// A comparison with NULL is unknown, and a row passes only when the whole
// expression is true.

#include "platform/db/Field.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

enum TFilterOption { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = int;

class TFilterExpr
{
public:
    struct FieldRef
    {
        int slot = -1;               // index into the value array given to Matches
        TFieldType type = ftUnknown;
    };
    // Resolves a field name; raises (the data set's "Field 'X' not found")
    // for an unknown name.
    using Resolver = std::function<FieldRef(const QString &name)>;

    // Parses `text`; raises EDatabaseError naming the expression when it is
    // malformed. An empty or blank text gives an expression every row passes.
    TFilterExpr(const QString &text, const Resolver &resolve, TFilterOptions options = 0);
    ~TFilterExpr();
    TFilterExpr(const TFilterExpr &) = delete;
    TFilterExpr &operator=(const TFilterExpr &) = delete;

    bool IsEmpty() const { return !m_root; }
    bool Matches(const QVariant *values) const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
    TFilterOptions m_options = 0;
};

// LIKE matching (% any run, _ one character), shared with Locate-style code.
bool LikeMatch(QStringView text, QStringView pattern, bool caseInsensitive);
