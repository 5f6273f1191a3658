#pragma once

#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The parsed form of an anonymous block. Names are resolved while parsing:
// a variable is addressed by the depth of its frame and its slot there, since
// PL/SQL scoping is static; the tree is immutable once built.
namespace plsql::ast {

struct SourcePos {
    int line = 0;
    int column = 0;
};

enum class TypeKind { Any, Number, Integer, Varchar, Date, Boolean, Record, Cursor, Exception };

struct TypeSpec {
    TypeKind kind = TypeKind::Any;
    int length = 0; // VARCHAR2(n); 0 when unbounded
};

// A variable, a record or a record's field (field upper case, empty for the
// whole variable).
struct VarRef {
    int depth = 0;
    int slot = 0;
    QString field;
};

// Where a value is written: a local variable or record field, or a bind
// parameter of the caller's query.
struct Target {
    bool host = false;
    QString hostName;
    VarRef ref;
};

// A SQL statement cut out of the block, with its variables turned into binds.
struct SqlStatement {
    struct Use {
        QString param; // the bind name in `text`, without the colon
        bool host = false;
        VarRef ref; // when not host
    };
    QString text;
    std::vector<Use> uses;
    bool selectInto = false;
    bool returningInto = false;
    std::vector<Target> into;
    SourcePos pos;
};
using SqlPtr = std::shared_ptr<const SqlStatement>;

struct Routine;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

enum class ExprKind {
    Literal,
    Var,
    Bind,
    Unary,
    Binary,
    IsNull,
    Between,
    In,
    Like,
    Case,
    Builtin,
    LocalCall,
    RemoteCall,
    CursorAttr,
    Delegated
};
enum class Op { Neg, Not, Add, Sub, Mul, Div, Power, Concat, Eq, Ne, Lt, Le, Gt, Ge, And, Or };

struct Expr {
    ExprKind kind = ExprKind::Literal;
    SourcePos pos;
    rtl::Variant value;   // Literal
    VarRef ref;           // Var; CursorAttr (depth -1 for SQL%)
    QString name;         // Bind, RemoteCall, Builtin, CursorAttr attribute
    int builtin = 0;      // Builtin: id in Functions.h
    Op op = Op::Add;      // Unary, Binary
    bool negated = false; // IsNull, Between, In, Like
    std::vector<ExprPtr> args;
    QStringList argNames;             // named notation, empty entries for positional
    ExprPtr selector;                 // Case (simple form), Like escape
    ExprPtr otherwise;                // Case ELSE
    const Routine* routine = nullptr; // LocalCall
    SqlPtr sql;                       // Delegated, and Builtin's fallback: SELECT <expr> FROM DUAL
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;
using StmtList = std::vector<StmtPtr>;
struct BlockNode;

struct Param {
    QString name;
    TypeSpec type;
    bool out = false;
    bool in = true;
    ExprPtr defaultValue;
};

struct Decl {
    QString name;
    TypeSpec type;
    bool constant = false;
    bool notNull = false;
    ExprPtr init;
    // Cursor: its query and parameters (parameters live in the slots that follow
    // the cursor's own, in the same frame).
    SqlPtr query;
    std::vector<int> paramSlots;
    std::vector<TypeSpec> paramTypes;
    std::vector<ExprPtr> paramDefaults;
    int exceptionId = 0; // Exception
};

struct Handler {
    std::vector<int> codes;        // Oracle codes of predefined exceptions
    std::vector<int> exceptionIds; // user-declared exceptions
    bool others = false;
    StmtList body;
};

struct BlockNode {
    int depth = 0; // frame depth of its declarations
    QString label;
    std::vector<Decl> decls; // slot = index
    std::vector<std::unique_ptr<Routine>> routines;
    StmtList body;
    std::vector<Handler> handlers;
    SourcePos pos;
};

struct Routine {
    QString name;
    bool isFunction = false;
    std::vector<Param> params; // slots 0..n-1 of the body's frame
    TypeSpec returnType;
    std::unique_ptr<BlockNode> body;
};

enum class StmtKind {
    Null,
    Assign,
    If,
    Case,
    Loop,
    While,
    ForRange,
    ForQuery,
    Exit,
    Continue,
    Open,
    Fetch,
    Close,
    Sql,
    LocalCall,
    RemoteCall,
    RaiseAppError,
    Raise,
    Commit,
    Rollback,
    RollbackTo,
    Savepoint,
    Block,
    Return
};

struct Stmt {
    StmtKind kind = StmtKind::Null;
    SourcePos pos;
    QString label;        // loops: own label; Exit/Continue: target label
    Target target;        // Assign
    ExprPtr expr;         // Assign value, While/Exit/Continue condition, Return, Case selector, ForRange low
    ExprPtr high;         // ForRange
    bool reverse = false; // ForRange
    std::vector<ExprPtr> conds;   // If/Case branches
    std::vector<StmtList> bodies; // If/Case branches
    StmtList elseBody;
    bool hasElse = false;
    StmtList body;           // loops
    int loopDepth = 0;       // ForRange/ForQuery: depth of the loop variable's frame
    SqlPtr sql;              // Sql, ForQuery over an inline query
    VarRef cursor;           // Open/Fetch/Close, ForQuery over a declared cursor
    bool overCursor = false; // ForQuery
    std::vector<ExprPtr> args;
    QStringList argNames;
    std::vector<Target> into; // Fetch
    QString name;             // RemoteCall routine, Raise exception, savepoint
    const Routine* routine = nullptr;
    std::unique_ptr<BlockNode> block;
    int raiseCode = 0;   // Raise of a predefined exception
    int exceptionId = 0; // Raise of a user exception; 0 with raiseCode 0: re-raise
};

} // namespace plsql::ast
