/*
 * Checks how Oracle SQL is turned into SQL that SQLite runs, in two ways: by comparing the text
 * that translate() returns, and by executing statements and comparing rows or error texts. Rows
 * are written as columns joined by a bar and lines joined by a newline, with <null> for a null.
 * Most tests build their own small tables first, and the expected values depend on the order of
 * those inserts. The routine tests also fill the routine registry, which their fixture empties
 * again by name.
 */
#include "DialectFixture.h"

#include "platform/db/DbError.h"
#include "platform/db/Routines.h"

// The rewriting itself: names, joins, ROWNUM, markers, blocks.
namespace {

TEST_F(DialectTest, QualifiedNamesMapToOneTable) {
    // Schema and table are joined by two underscores into one SQLite name, while the column types
    // stay as Oracle writes them.
    exec(QStringLiteral(
        "CREATE TABLE KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA NUMBER(10), NOME VARCHAR2(60), "
        "DATA_ENTRADA DATE, XML CLOB, ARQUIVO BLOB, SITUACAO CHAR(1))"));
    exec(QStringLiteral("CREATE INDEX KORDA_MAT.IX_NE ON KORDA_MAT.NOTA_ENTRADA (NOME)"));
    // The lower-case name must reach the table created in upper case, so the mapping folds case.
    exec(
        QStringLiteral("insert into korda_mat.nota_entrada (sequencial_nota_entrada, nome) values (1, 'x')"));
    // The table appears twice, once under an alias and once under its qualified name, and a column
    // is read through each. With one stored row the cross join gives 1 x 1 = 1 row.
    EXPECT_EQ(run(QStringLiteral("select n.nome, korda_mat.nota_entrada.sequencial_nota_entrada from "
                                 "KORDA_MAT.NOTA_ENTRADA n, korda_mat.nota_entrada")),
              QStringLiteral("x|1"));
    // The index created above has to stay out of this list, hence the filter on type; the single
    // hit shows that all spellings led to one table.
    EXPECT_EQ(
        run(QStringLiteral("select name from sqlite_master where type = 'table' and name like 'KORDA_MAT%'")),
        QStringLiteral("KORDA_MAT__NOTA_ENTRADA"));
    EXPECT_EQ(run(QStringLiteral("select 1 from KORDA.DUAL")), QStringLiteral("1"));
    // Oracle's DELETE without FROM.
    EXPECT_EQ(db::dialect::translate(QStringLiteral("delete korda_mat.nota_entrada where nome = :n")),
              QStringLiteral("delete FROM KORDA_MAT__NOTA_ENTRADA where nome = :n"));
    exec(QStringLiteral("delete korda_mat.nota_entrada where nome = 'x'"));
    EXPECT_EQ(run(QStringLiteral("select count(*) from korda_mat.nota_entrada")), QStringLiteral("0"));
}

TEST_F(DialectTest, DatabaseLinkReadsTheAttachedMaster) {
    // The link name is served by a SQLite database attached under that same name, so the attach
    // must come before any statement that uses @MASTER.
    exec(QStringLiteral("attach database ':memory:' as MASTER"));
    // Created under its already flattened name, so the insert below proves that the link form
    // arrives at this very table.
    exec(QStringLiteral("create table MASTER.KORDA_VEN__PEDIDO (ID number)"));
    exec(QStringLiteral("insert into KORDA_VEN.PEDIDO@MASTER (ID) values (7)"));
    // The link moves from behind the table to the front as a database prefix; the alias p is left
    // alone.
    EXPECT_EQ(db::dialect::translate(QStringLiteral("select p.id from KORDA_VEN.PEDIDO@MASTER p")),
              QStringLiteral("select p.id from MASTER.KORDA_VEN__PEDIDO p"));
    EXPECT_EQ(run(QStringLiteral("select p.id from KORDA_VEN.PEDIDO@MASTER p")), QStringLiteral("7"));
    // Sequences and routines across the link keep the link in their name.
    EXPECT_EQ(db::dialect::translate(QStringLiteral("select KORDA_VEN.SQ_LOTE.NEXTVAL@MASTER from dual")),
              QStringLiteral("select korda_nextval('KORDA_VEN.SQ_LOTE@MASTER') "));
    // The link is written in lower case here and comes out in upper case, and the call's argument
    // follows the quoted name. FROM DUAL is dropped, but the blank before it stays, which is why
    // the expected text ends in a space.
    EXPECT_EQ(db::dialect::translate(QStringLiteral("select KORDA_MAT.PKG_X.F@master(1) from dual")),
              QStringLiteral("select korda_call('KORDA_MAT.PKG_X.F@MASTER',1) "));
}

TEST_F(DialectTest, MarkersCommentsBindsAndLiteralsPassByteForByte) {
    // The sample mixes cases that a plain text search would get wrong: a colon inside a literal, a
    // doubled quote, and comment signs inside a literal.
    const QString sql = QStringLiteral(
        "SELECT /*PRG #6174*/ a.x, ':not_a_bind', 'it''s /* no comment */' -- trailing\n"
        "FROM KORDA_MAT.T a /*K(I)*/ WHERE 1=1 /* Clausula WHERE */ AND a.y = :p_y /*FILTRO*/\n"
        "/* Clausula ORDER BY */");
    const QString out = db::dialect::translate(sql);
    for (const char* piece :
         {"/*PRG #6174*/", "/*K(I)*/", "/* Clausula WHERE */", "/*FILTRO*/", "/* Clausula ORDER BY */",
          "-- trailing\n", ":p_y", "':not_a_bind'", "'it''s /* no comment */'"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(piece))) << piece << " in " << qPrintable(out);
    // The table name between two comments is still rewritten, so passing comments through does not
    // stop the translation around them.
    EXPECT_TRUE(out.contains(u"FROM KORDA_MAT__T a")) << qPrintable(out);
}

TEST_F(DialectTest, OuterJoinsKeepUnmatchedRows) {
    exec(QStringLiteral("create table KORDA_MAT.NF (ID number, UF varchar2(2), COD number)"));
    exec(QStringLiteral("create table KORDA_MAT.ESTADO (UF varchar2(2), ATIVO char(1), NOME varchar2(20))"));
    exec(QStringLiteral("create table KORDA_MAT.MODELO (COD number, NOME varchar2(20))"));
    // The three rows cover the cases of the join below. Row 1 finds both its state and its model.
    // Row 2 finds neither. Row 3 finds the state RJ, but with ATIVO 'N', and has no model code.
    exec(QStringLiteral("insert into KORDA_MAT.NF values (1, 'SP', 10)"));
    exec(QStringLiteral("insert into KORDA_MAT.NF values (2, 'XX', 20)"));
    exec(QStringLiteral("insert into KORDA_MAT.NF values (3, 'RJ', null)"));
    exec(QStringLiteral("insert into KORDA_MAT.ESTADO values ('SP', 'S', 'São Paulo')"));
    exec(QStringLiteral("insert into KORDA_MAT.ESTADO values ('RJ', 'N', 'Rio')"));
    // In the next query es.ativo (+) = 'S' has to become part of the join condition. As a plain
    // filter it would remove rows 2 and 3; as a join condition it only leaves their state name
    // null.
    exec(QStringLiteral("insert into KORDA_MAT.MODELO values (10, '55')"));
    // Several conditions on one outer table, a constant one among them, and a second outer table.
    EXPECT_EQ(run(QStringLiteral(
                  "select n.id, es.nome, nvl(m.nome, '55') from KORDA_MAT.NF n, KORDA_MAT.ESTADO es, "
                  "KORDA_MAT.MODELO m where n.uf = es.uf(+) and es.ativo (+) = 'S' "
                  "and n.cod = m.cod(+) order by n.id")),
              QStringLiteral("1|São Paulo|55\n2|<null>|55\n3|<null>|55"));
    // The outer table on the left of the condition.
    EXPECT_EQ(
        run(QStringLiteral("select n.id from KORDA_MAT.ESTADO es, KORDA_MAT.NF n where es.uf (+) = n.uf "
                           "and n.id > 1 order by 1")),
        QStringLiteral("2\n3"));
    // The bare uf(+) does not say which table is the outer one, and both tables have such a
    // column, so the translator refuses instead of choosing.
    EXPECT_EQ(run(QStringLiteral("select 1 from KORDA_MAT.NF a, KORDA_MAT.ESTADO b where a.uf = uf(+)")),
              QStringLiteral("ORA-00904: outer-joined column must name its table alias"));
}

TEST_F(DialectTest, RownumLimitsBeforeOrderAndGrouping) {
    exec(QStringLiteral("create table t (id number, grupo number)"));
    // Inserts the ids downwards, 10 for i = 1 to 1 for i = 10, so that reading order and sorted
    // order differ. Odd i gives grupo 1, which makes ids 10, 8, 6, 4 and 2 that group.
    for (int i = 1; i <= 10; ++i)
        exec(QStringLiteral("insert into t values (%1, %2)").arg(11 - i).arg(i % 2));
    // The limit cuts the rows before they are counted: 3, where a limit on the finished result
    // would give 10.
    EXPECT_EQ(run(QStringLiteral("select count(*) from t where rownum <= 3")), QStringLiteral("3"));
    // Other conditions filter first and ROWNUM numbers what is left: five rows have grupo 1, and
    // rownum < 3 lets two of them through.
    EXPECT_EQ(run(QStringLiteral("select count(*) from t where grupo = 1 and rownum < 3")),
              QStringLiteral("2"));
    // Oracle takes the first rows as read (10, 9, 8), then orders them.
    EXPECT_EQ(run(QStringLiteral("select id from t where rownum <= 3 order by id")),
              QStringLiteral("8\n9\n10"));
    // The same holds across a join: the first two joined rows are 10 and 9, and they are sorted
    // afterwards.
    EXPECT_EQ(run(QStringLiteral("select t.id from t, t u where t.id = u.id and rownum <= 2 order by u.id")),
              QStringLiteral("9\n10"));
    EXPECT_EQ(run(QStringLiteral("select t.id from t, t u where t.id = u.id and rownum = 1 order by u.id")),
              QStringLiteral("10"));
    // Here the ordering sits in the inner query and so happens first; the limit then takes the two
    // smallest ids.
    EXPECT_EQ(run(QStringLiteral("select * from (select id from t order by id) x where rownum <= 2")),
              QStringLiteral("1\n2"));
    // Numbers are given as rows are read, 10, 9, 8 getting 1, 2, 3, and the later sort carries
    // them along, so they come out descending.
    EXPECT_EQ(run(QStringLiteral("select id, rownum seq from t where id > 7 order by id")),
              QStringLiteral("8|3\n9|2\n10|1"));
    // The limit belongs to the second branch alone. It yields 10, the first row read, and the
    // first branch adds 1 and 2 untouched.
    EXPECT_EQ(run(QStringLiteral(
                  "select id from t where id < 3 union select id from t where rownum <= 1 order by 1")),
              QStringLiteral("1\n2\n10"));
    // The first candidate row is number 1 and fails the test, so no row is ever numbered 2 and the
    // result is empty.
    EXPECT_EQ(run(QStringLiteral("select id from t where rownum = 2")), QStringLiteral(""));
}

TEST_F(DialectTest, SetOperatorsLocksRolesAndForUpdate) {
    exec(QStringLiteral("create table t (id number)"));
    exec(QStringLiteral("insert into t values (1)"));
    exec(QStringLiteral("insert into t values (2)"));
    EXPECT_EQ(run(QStringLiteral("select id from t minus select 1 from dual")), QStringLiteral("2"));
    // SQLite has no FOR UPDATE clause, so the whole tail, column list and NOWAIT included, must
    // not reach it.
    EXPECT_EQ(run(QStringLiteral("select id from t where id = 1 for update of id nowait")),
              QStringLiteral("1"));
    // No such table is created in this test, yet the statement has to succeed with an empty
    // result.
    EXPECT_EQ(run(QStringLiteral("lock table korda_mat.nota_saida_sequencia in exclusive mode nowait")),
              QString());
    EXPECT_EQ(run(QStringLiteral("SET ROLE KORDA_USER IDENTIFIED BY segredo")), QString());
}

TEST_F(DialectTest, AnonymousBlocksAreLeftForThePlsqlLayer) {
    // The leading comment and the mixed-case Begin must not hide the block. The table name inside
    // must also come back unmapped, as the last check compares the whole text.
    const QString block = QStringLiteral("/* x */ Begin\n  lock table korda_mat.t in exclusive mode;\nEnd;");
    EXPECT_TRUE(db::dialect::isAnonymousBlock(block));
    EXPECT_TRUE(db::dialect::isAnonymousBlock(QStringLiteral("declare v number; begin null; end;")));
    // The word begin inside a literal does not make a block.
    EXPECT_FALSE(db::dialect::isAnonymousBlock(QStringLiteral("select 'begin' from dual")));
    EXPECT_EQ(db::dialect::translate(block), block);
}

TEST_F(DialectTest, SequencesNumberLikeOracle) {
    // With this start and step the values drawn are 100, then 105, which the checks below follow
    // in order.
    exec(QStringLiteral("CREATE SEQUENCE KORDA_MAT.SQ_NOTA START WITH 100 INCREMENT BY 5 NOCACHE"));
    // CURRVAL has no value until NEXTVAL has been drawn in the session, so this check must stand
    // before the first NEXTVAL.
    EXPECT_EQ(
        run(QStringLiteral("select KORDA_MAT.SQ_NOTA.CURRVAL from dual")),
        QStringLiteral("ORA-08002: sequence KORDA_MAT.SQ_NOTA.CURRVAL is not yet defined in this session"));
    EXPECT_EQ(run(QStringLiteral("SELECT KORDA_MAT.SQ_NOTA.NEXTVAL SEQUENCIAL FROM DUAL")),
              QStringLiteral("100"));
    exec(QStringLiteral("create table KORDA_MAT.X (id number, nome varchar2(5))"));
    // Draws 105, the second value, from inside an INSERT and through the lower-case name.
    exec(QStringLiteral("insert into KORDA_MAT.X (id, nome) values (korda_mat.sq_nota.nextval, 'a')"));
    // Reading CURRVAL does not advance the sequence, so it equals the id just stored.
    EXPECT_EQ(run(QStringLiteral("select id, korda_mat.sq_nota.currval from KORDA_MAT.X")),
              QStringLiteral("105|105"));
    EXPECT_EQ(run(QStringLiteral("CREATE SEQUENCE KORDA_MAT.SQ_NOTA")),
              QStringLiteral("ORA-00955: name is already used by an existing object"));
    EXPECT_EQ(run(QStringLiteral("select SQ_NADA.nextval from dual")),
              QStringLiteral("ORA-02289: sequence does not exist"));
    // Dropping must also end the NEXTVAL that worked before, including anything remembered for
    // this session.
    exec(QStringLiteral("DROP SEQUENCE KORDA_MAT.SQ_NOTA"));
    EXPECT_EQ(run(QStringLiteral("select KORDA_MAT.SQ_NOTA.NEXTVAL from dual")),
              QStringLiteral("ORA-02289: sequence does not exist"));
}

// Fixture for tests that register host routines. Names are removed whether or not the running test
// registered them, so unregistering has to accept unknown names. A routine added to a test here
// must be added to this list too, or it stays registered for the tests that follow.
class RoutineTest : public DialectTest {
protected:
    void TearDown() override {
        for (const char* name : {"KORDA.PKG_KORDA.GET_NO_INSERT", "GERAR_NUMERO_NFE",
                                 "KORDA.PKG_KORDA.SET_EMPRESA", "KORDA.PKG_TESTE.ITENS"})
            db::routines::unregisterRoutine(QString::fromUtf8(name));
        DialectTest::TearDown();
    }
};

TEST_F(RoutineTest, RoutinesAreCalledFromSqlAndFromCode) {
    // Registered in lower case, called in mixed case and unregistered in upper case, so the
    // registry has to fold names.
    db::routines::registerRoutine({QStringLiteral("korda.pkg_korda.get_no_insert"),
                                   {},
                                   true,
                                   [](sqlite3*, std::vector<rtl::Variant>& args) -> rtl::Variant {
                                       // The same routine answers with and without arguments: 7
                                       // for none, otherwise twice the first, so 4 gives 8. No
                                       // parameter modes are declared for it, and the call with
                                       // one argument is still accepted.
                                       return args.empty() ? rtl::Variant(7)
                                                           : rtl::Variant(args[0].toInt() * 2);
                                   }});
    db::routines::registerRoutine({QStringLiteral("GERAR_NUMERO_NFE"),
                                   {db::routines::Mode::In},
                                   true,
                                   [](sqlite3*, std::vector<rtl::Variant>& args) -> rtl::Variant {
                                       // A database error thrown by a routine must keep its own
                                       // text on the way through the engine; the call with -1
                                       // below checks this.
                                       if (args[0].toInt() < 0)
                                           throw db::DbError(20001,
                                                             QStringLiteral("ORA-20001: Série inválida"));
                                       return rtl::Variant(QStringLiteral("NF-") + args[0].toString());
                                   }});
    db::routines::registerRoutine({QStringLiteral("KORDA.PKG_KORDA.SET_EMPRESA"),
                                   {db::routines::Mode::In, db::routines::Mode::Out},
                                   false,
                                   [](sqlite3*, std::vector<rtl::Variant>& args) -> rtl::Variant {
                                       // The Out parameter is handed back by overwriting its slot
                                       // in the vector, so the caller's own args must be the
                                       // vector changed: 4 goes in and args[1] becomes 5.
                                       args[1] = rtl::Variant(args[0].toInt() + 1);
                                       return rtl::Null;
                                   }});
    EXPECT_EQ(run(QStringLiteral("select KORDA.PKG_KORDA.GET_NO_INSERT, Korda.Pkg_Korda.Get_No_Insert(4), "
                                 "gerar_numero_nfe(12) from dual")),
              QStringLiteral("7|8|NF-12"));
    // Without parentheses the name looks like a column reference, and it must be recognized as a
    // call even as an argument of another function.
    EXPECT_EQ(run(QStringLiteral("select decode(0, 0, KORDA.pkg_KORDA.get_no_insert, 1) from dual")),
              QStringLiteral("7"));
    EXPECT_EQ(run(QStringLiteral("select gerar_numero_nfe(-1) from dual")),
              QStringLiteral("ORA-20001: Série inválida"));
    // An undeclared name is reported with its schema, in the two-line form that Oracle uses.
    EXPECT_EQ(
        run(QStringLiteral("select KORDA_FIN.VALOR_INDICE(1, sysdate) from dual")),
        QStringLiteral(
            "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'KORDA_FIN.VALOR_INDICE' must be declared"));
    std::vector<rtl::Variant> args{rtl::Variant(4), rtl::Null};
    // The schema is left out here and the routine is still found under KORDA.
    db::routines::callRoutine(db, QStringLiteral("pkg_korda.set_empresa"), args);
    EXPECT_EQ(args[1].toInt(), 5);
    std::vector<rtl::Variant> none;
    // The body reads args[0] and writes args[1] without checking the size, so the missing
    // arguments must be refused before it runs.
    EXPECT_THROW(db::routines::callRoutine(db, QStringLiteral("KORDA.PKG_KORDA.SET_EMPRESA"), none),
                 db::DbError);
}

TEST_F(RoutineTest, TableFunctionsReturnRows) {
    // The column names given here are what the SELECT can refer to, and each row must supply its
    // values in that same order.
    db::routines::registerTableRoutine(
        {QStringLiteral("KORDA.PKG_TESTE.ITENS"),
         {QStringLiteral("CODIGO"), QStringLiteral("NOME")},
         1,
         [](sqlite3*, const std::vector<rtl::Variant>& args) {
             db::routines::Rows rows;
             // A count of zero or less gives no rows at all; 2 gives "item 1" and "item 2".
             for (int i = 1; i <= args[0].toInt(); ++i)
                 rows.push_back({rtl::Variant(i), rtl::Variant(QStringLiteral("item %1").arg(i))});
             return rows;
         }});
    // Installs again after the registration, as the other table routine test does; the scalar
    // routines above are called without this step.
    db::dialect::install(db);
    EXPECT_EQ(
        run(QStringLiteral("select t.codigo, t.nome from table(KORDA.PKG_TESTE.ITENS(2)) t order by 1")),
        QStringLiteral("1|item 1\n2|item 2"));
}

TEST_F(DialectTest, CachedTranslationFollowsTheText) {
    QString sql = QStringLiteral("select nvl(null, 1) from dual");
    const QString first = db::dialect::translate(sql);
    EXPECT_EQ(db::dialect::translate(sql), first);
    // A cache that recognized the variable rather than its content would return the first
    // translation here. The only 1 in the text is the argument of nvl, so nothing else changes.
    sql.replace(u'1', u'2'); // the same variable changed: a new text
    EXPECT_EQ(db::dialect::translate(sql), QStringLiteral("select nvl(null, 2) "));
}

} // namespace
