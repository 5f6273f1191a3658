#include "tests/plsql/Fixture.h"

// Blocks built to exhaust the parser, the interpreter or memory: each ends in
// an Oracle error instead of a crash.
namespace plsql::testing {

namespace {

QString repeated(const char* piece, int times)
{
    QString out;
    const QString p = QString::fromUtf8(piece);
    out.reserve(p.size() * times);
    for (int i = 0; i < times; ++i)
        out += p;
    return out;
}

TEST_F(PlsqlTest, DeeplyNestedBlocksAreRefused)
{
    const db::DbError e =
        failure(repeated("BEGIN ", 8700) + QStringLiteral("NULL; ") + repeated("END; ", 8700));
    EXPECT_EQ(e.oraCode(), 6550);
    EXPECT_TRUE(e.text().contains(u"PLS-00123: program too large (nested too deep)"))
        << e.text().toStdString();
    // A nesting real code has still runs.
    runBlock(repeated("BEGIN ", 100) + QStringLiteral("NULL; ") + repeated("END; ", 100));
}

TEST_F(PlsqlTest, DeeplyNestedExpressionsAreRefused)
{
    const db::DbError e = failure(QStringLiteral("DECLARE v NUMBER; BEGIN v := ") + repeated("(", 7950) +
                                  QStringLiteral("1") + repeated(")", 7950) + QStringLiteral("; END;"));
    EXPECT_EQ(e.oraCode(), 6550);
    EXPECT_TRUE(e.text().contains(u"PLS-00123: program too large (nested too deep)"))
        << e.text().toStdString();
    const db::DbError signs = failure(QStringLiteral("DECLARE v NUMBER; BEGIN v := ") +
                                      repeated("- ", 20000) + QStringLiteral("1; END;"));
    EXPECT_EQ(signs.oraCode(), 6550);
    const db::DbError nots = failure(QStringLiteral("DECLARE v BOOLEAN; BEGIN v := ") +
                                     repeated("NOT ", 20000) + QStringLiteral("TRUE; END;"));
    EXPECT_EQ(nots.oraCode(), 6550);
    Binds binds{{QStringLiteral("R"), {}}};
    binds = runBlock(QStringLiteral("BEGIN :R := ") + repeated("(", 100) + QStringLiteral("1 + 1") +
                         repeated(")", 100) + QStringLiteral("; END;"),
                     binds);
    EXPECT_EQ(value(binds, "R").toInt(), 2);
}

TEST_F(PlsqlTest, EndlessRecursionEndsInAStorageError)
{
    const QString block = QStringLiteral("DECLARE\n"
                                         "  FUNCTION f(n NUMBER) RETURN NUMBER IS\n"
                                         "  BEGIN\n"
                                         "    IF n = 0 THEN RETURN 0; END IF;\n"
                                         "    RETURN f(n - 1) + 1;\n"
                                         "  END;\n"
                                         "BEGIN\n"
                                         "  :R := f(:N);\n"
                                         "END;");
    Binds deep{{QStringLiteral("R"), {}}, {QStringLiteral("N"), rtl::Variant(std::int64_t{4600})}};
    const db::DbError e = failure(block, deep);
    EXPECT_EQ(e.oraCode(), 6500);
    EXPECT_EQ(e.text(), QStringLiteral("ORA-06500: PL/SQL: storage error: recursion of F too deep"));
    // A recursion real code has still runs.
    Binds shallow{{QStringLiteral("R"), {}}, {QStringLiteral("N"), rtl::Variant(std::int64_t{300})}};
    shallow = runBlock(block, shallow);
    EXPECT_EQ(value(shallow, "R").toInt(), 300);
}

TEST_F(PlsqlTest, PaddingPastTheLimitOfVarchar2IsRefused)
{
    for (const char* block : {"DECLARE v VARCHAR2(32767); BEGIN v := LPAD('x', 2000000000); END;",
                              "DECLARE v VARCHAR2(32767); BEGIN v := RPAD('x', 32768, '-'); END;"}) {
        const db::DbError e = failure(str(block));
        EXPECT_EQ(e.oraCode(), 6502) << block;
        EXPECT_EQ(e.text(),
                  str("ORA-06502: PL/SQL: numeric or value error: character string buffer too small"));
    }
    Binds binds{{QStringLiteral("R"), {}}};
    binds = runBlock(QStringLiteral("BEGIN :R := LENGTH(RPAD('x', 32767, '-')); END;"), binds);
    EXPECT_EQ(value(binds, "R").toInt(), 32767);
}

TEST_F(PlsqlTest, IntegerArgumentsOutOfRangeOverflow)
{
    for (const char* block : {"DECLARE v VARCHAR2(10); BEGIN v := SUBSTR('abc', 1e19); END;",
                              "DECLARE v VARCHAR2(10); BEGIN v := LPAD('x', -1e300); END;",
                              "DECLARE v NUMBER; BEGIN v := INSTR('abc', 'b', 1, 1e30); END;",
                              "DECLARE v NUMBER; BEGIN v := ROUND(1.5, 1e25); END;"}) {
        const db::DbError e = failure(str(block));
        EXPECT_EQ(e.oraCode(), 1426) << block;
        EXPECT_EQ(e.text(), str("ORA-01426: numeric overflow")) << block;
    }
}

TEST_F(PlsqlTest, DatesOutsideOraclesRangeAreRefused)
{
    for (const char* block :
         {"DECLARE v VARCHAR2(20); d DATE := SYSDATE + 1e20; BEGIN v := TO_CHAR(d, 'DD/MM/YYYY'); END;",
          "DECLARE v VARCHAR2(20); d DATE := SYSDATE - 3e6; BEGIN v := TO_CHAR(d); END;"}) {
        const db::DbError e = failure(str(block));
        EXPECT_EQ(e.oraCode(), 1841) << block;
        EXPECT_EQ(e.text(), str("ORA-01841: (full) year must be between -4713 and +9999, and not be 0"))
            << block;
    }
}

} // namespace

} // namespace plsql::testing
