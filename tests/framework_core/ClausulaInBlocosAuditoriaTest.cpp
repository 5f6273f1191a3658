/*
 * Exercises the SQL helpers of the module against the fixture's database and against bare query
 * objects. Key lists are rows of KORDA.CLAUSULA_IN grouped by CHAVE, which other queries read
 * through an IN subselect. The block switches and text substitutions work on SQL text alone, so
 * they need no fixture, and the parameter counts show that the query follows its changed text. The
 * audit tests depend on a configuration row, the session user and a flag that HabilitaLogAuditoria
 * turns on and that stays on, so the order of their cases matters.
 */
#include "ModuloFixture.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_Erro.h"
#include "module/framework/U_RotinasGlobais_SQL.h"

#include "platform/rtl/DateTime.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

// Key lists -------------------------------------------------------------

TEST_F(ModuloTest, InsereClausulaInChoosesTheColumnByTheValuesKind)
{
    const double dia = 45000; // 15/03/2023
    InsereClausulaIn(14, rtl::Variant(7));
    InsereClausulaIn(14, rtl::Variant(2.5));
    InsereClausulaIn(14, rtl::Variant::fromDateTime(dia));
    InsereClausulaIn(14, rtl::Variant(QStringLiteral("ABC")));
    InsereClausulaIn(15, rtl::Variant(1));
    // The fifth insert went under key 15, so four rows here also show that the keys are kept
    // apart.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 14"), u"4");
    // 7 + 2.5 = 9.5, read back with a decimal comma. A date stored in NUMERO would add 45000 to
    // the sum.
    EXPECT_EQ(scalar("SELECT SUM(NUMERO) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 14"), u"9,5");
    EXPECT_EQ(scalar("SELECT DATA FROM KORDA.CLAUSULA_IN WHERE CHAVE = 14 AND DATA IS NOT NULL").left(10),
              u"15/03/2023");
    EXPECT_EQ(scalar("SELECT CARACTER FROM KORDA.CLAUSULA_IN WHERE CHAVE = 14 AND CARACTER IS NOT NULL"),
              u"ABC");
    // Read the way the module's queries read a list.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_VEN.ENTIDADE WHERE 7 IN "
                     "(SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 14)"),
              u"0");
    // DUAL has a single row, so the count is 1 exactly when 7 is found in the list. The rows of
    // the date and the text do not disturb the match.
    EXPECT_EQ(
        scalar(
            "SELECT COUNT(*) FROM DUAL WHERE 7 IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 14)"),
        u"1");

    LimpaClausulaIn(14);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 14"), u"0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 15"), u"1");
}

TEST_F(ModuloTest, InsereClausulaInRefusesOtherKindsBeforeWriting)
{
    // A boolean, a null and a byte array have no column in the list table. Another exception type
    // would escape the catch below and fail the test.
    for (const rtl::Variant& v : {rtl::Variant(true), rtl::Null, rtl::Variant(QByteArray("x"))}) {
        try {
            InsereClausulaIn(20, v);
            ADD_FAILURE() << "accepted " << v.toString().toStdString();
        } catch (const Excecao& e) {
            EXPECT_EQ(e.mensagem(), u"Tipo de dado inválido!");
        }
    }
    // Counted without a CHAVE filter, so a stray row under another key would be noticed too.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA.CLAUSULA_IN"), u"0");
}

TEST_F(ModuloTest, PreencheClausulaInReplacesTheListAsOneUnitOrLeavesItAsItWas)
{
    // Key 16 gets an old list to be replaced; key 17 is a neighbour that both calls must leave
    // alone.
    InsereClausulaIn(16, rtl::Variant(1));
    InsereClausulaIn(17, rtl::Variant(9));
    PreencheClausulaIn(
        16, {rtl::Variant(3), rtl::Variant(4.5), rtl::Variant(QStringLiteral("X")), rtl::Variant(5)});
    // 3 + 4.5 + 5 = 12.5 over four rows. Had the old value 1 stayed, the result would be five rows
    // and 13,5.
    EXPECT_EQ(scalar("SELECT COUNT(*) || ';' || SUM(NUMERO) || ';' || MAX(CARACTER) FROM KORDA.CLAUSULA_IN "
                     "WHERE CHAVE = 16"),
              u"4;12,5;X");
    // A value of another kind half-way: nothing of the new list stays, the old one is back.
    try {
        // The valid 7 comes before the boolean, so this fails if the new list is written piecemeal
        // without being undone.
        PreencheClausulaIn(16, {rtl::Variant(7), rtl::Variant(true), rtl::Variant(8)});
        ADD_FAILURE() << "accepted a boolean";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(), u"Tipo de dado inválido!");
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) || ';' || SUM(NUMERO) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 16"),
              u"4;12,5");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 17"), u"1");
}

// SQL block switches --------------------------------------------------------

namespace {

// Runs the switch through a real query and returns its whole text, so the comparisons cover line
// breaks as well as markers.
QString converte(const QString& sql, const QStringList& chaves, bool ativa)
{
    db::Query q;
    q.SQL.SetText(sql);
    AtivaBlocosSQL(q, chaves, ativa);
    return q.SQL.Text();
}

// Switched on, each marker is a complete comment of its own and the SQL between the two is live.
// DATAX is there because its name begins with the key DATA.
const QString ligado = QStringLiteral("SELECT * FROM KORDA_MAT.NOTA_ENTRADA N\n"
                                      "WHERE 1 = 1\n"
                                      "/*DATA(I)*/ AND N.DATA_ENTRADA BETWEEN :D1 AND :D2 /*DATA(F)*/\n"
                                      "/*DATAX(I)*/ AND N.DATA_EMISSAO = :D3 /*DATAX(F)*/\n");
const QString desligado = QStringLiteral("SELECT * FROM KORDA_MAT.NOTA_ENTRADA N\n"
                                         "WHERE 1 = 1\n"
                                         "/*DATA(R) AND N.DATA_ENTRADA BETWEEN ::D1 AND ::D2 DATA(R)*/\n"
                                         "/*DATAX(I)*/ AND N.DATA_EMISSAO = :D3 /*DATAX(F)*/\n");

} // namespace

TEST(AtivaBlocosSQL, SwitchesABlockOffAndBackExactlyLeavingSimilarNamesAlone)
{
    EXPECT_EQ(converte(ligado, {QStringLiteral("DATA")}, false), desligado);
    EXPECT_EQ(converte(desligado, {QStringLiteral("DATA")}, true), ligado);
    // Already in the requested state, or a key found nowhere: unchanged.
    EXPECT_EQ(converte(ligado, {QStringLiteral("DATA")}, true), ligado);
    // Switching off twice must not double the colons again, or ::D1 would become ::::D1 and no
    // longer convert back.
    EXPECT_EQ(converte(desligado, {QStringLiteral("DATA")}, false), desligado);
    EXPECT_EQ(converte(ligado, {QStringLiteral("OUTRA")}, false), ligado);
    EXPECT_EQ(converte(ligado, {QStringLiteral("data")}, false), ligado) << "markers are case-sensitive";
}

TEST(AtivaBlocosSQL, ConvertsEveryBlockOfEachKey)
{
    // The two DATA blocks stand on either side of the CHAVE block, so stopping at the first match
    // of a key would leave :C live.
    const QString sql =
        QStringLiteral("SELECT 1 FROM DUAL WHERE 1 = 1\n"
                       "/*DATA(I)*/ AND A = :A /*DATA(F)*/\n"
                       "/*CHAVE(I)*/ AND B IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 14) "
                       "/*CHAVE(F)*/\n"
                       "/*DATA(I)*/ AND C = :C /*DATA(F)*/\n");
    const QString off =
        QStringLiteral("SELECT 1 FROM DUAL WHERE 1 = 1\n"
                       "/*DATA(R) AND A = ::A DATA(R)*/\n"
                       "/*CHAVE(R) AND B IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 14) "
                       "CHAVE(R)*/\n"
                       "/*DATA(R) AND C = ::C DATA(R)*/\n");
    EXPECT_EQ(converte(sql, {QStringLiteral("DATA"), QStringLiteral("CHAVE")}, false), off);
    EXPECT_EQ(converte(off, {QStringLiteral("DATA"), QStringLiteral("CHAVE")}, true), sql);
}

TEST(AtivaBlocosSQL, AnEndMarkerBeforeTheStartMarkerBoundsTheBlock)
{
    // Each marker is still rewritten according to its own kind, and the colon between them is
    // doubled although the end marker comes first.
    EXPECT_EQ(converte(QStringLiteral("A /*K(F)*/ B :X /*K(I)*/ C\n"), {QStringLiteral("K")}, false),
              u"A K(R)*/ B ::X /*K(R) C\n");
}

TEST(AtivaBlocosSQL, TheSwitchedOffQueryHasNoParametersOfTheBlock)
{
    // Three parameters become one: D1 and D2 vanish with their block, and D3 moves to index 0.
    // Code that binds parameters must therefore do so after switching blocks.
    db::Query q;
    q.SQL.SetText(ligado);
    ASSERT_EQ(q.ParamCount(), 3);
    AtivaBlocosSQL(q, {QStringLiteral("DATA")}, false);
    ASSERT_EQ(q.ParamCount(), 1);
    EXPECT_EQ(q.Params[0].Name(), u"D3");
}

// Text substitution ------------------------------------------------------------

TEST(SubstituiTexto, ReplacesLeftToRightWithoutRescanning)
{
    struct Caso {
        const char* texto;
        const char* antigo;
        const char* novo;
        const char* resultado;
    };
    // In "aaa" the first two letters match and the search resumes after them, giving "ba".
    // Replacing "." with ".." ends because inserted text is not searched again. Matching is
    // case-sensitive, and an empty search text leaves the input unchanged.
    for (const Caso& c : {Caso{"a.b.c", ".", "..", "a..b..c"}, Caso{"aaa", "aa", "b", "ba"},
                          Caso{"xAx", "a", "b", "xAx"}, Caso{"abc", "", "z", "abc"}, Caso{"", "a", "b", ""},
                          Caso{"::A ::B", "::", ":", ":A :B"}, Caso{"fim", "fim", "", ""}})
        EXPECT_EQ(SubstituiTexto(QString::fromUtf8(c.texto), QString::fromUtf8(c.antigo),
                                 QString::fromUtf8(c.novo)),
                  QString::fromUtf8(c.resultado))
            << c.texto;
}

TEST(SubstituiTextoSQL, WorksLineByLine)
{
    db::Query q;
    q.SQL.Add(QStringLiteral("SELECT * FROM T"));
    q.SQL.Add(QStringLiteral("/*FILTRO*/"));
    q.SQL.Add(QStringLiteral("ORDER BY 1"));
    // The replacement contains the marker itself, so the line can take a further condition later.
    // It is inserted once, without being expanded again.
    SubstituiTextoSQL(q, QStringLiteral("/*FILTRO*/"), QStringLiteral("WHERE A = :A /*FILTRO*/"));
    EXPECT_EQ(q.SQL.Lines(),
              QStringList({QStringLiteral("SELECT * FROM T"), QStringLiteral("WHERE A = :A /*FILTRO*/"),
                           QStringLiteral("ORDER BY 1")}));
    EXPECT_EQ(q.ParamCount(), 1);
}

TEST(JuntaLinhas, TrimsEachLineAndJoinsWithOneBlank)
{
    // The empty line contributes an empty piece between two joining blanks, hence the two spaces
    // before WHERE. The final line break adds no trailing blank.
    EXPECT_EQ(JuntaLinhas(QStringLiteral("  SELECT A\r\n   FROM T  \n\nWHERE 1 = 1  \n")),
              u"SELECT A FROM T  WHERE 1 = 1");
    EXPECT_EQ(JuntaLinhas(QString()), QString());
}

// Audit entries -----------------------------------------------------------------

TEST_F(ModuloTest, RegistraLogAuditoriaWritesOnlyWhenEveryConditionHolds)
{
    // One row per situation: the entry is written with the switch at 0, a session user other than
    // KORDA and the list flag set. A switch of 1, a null or a missing row means no entry.
    struct Caso {
        const char* nome;
        const char* configuracao; // nullptr: empty configuration table
        const char* usuario;
        bool listaCriada;
        bool grava;
    };
    // The list-form flag only ever goes on: the cases without it come first.
    const Caso casos[] = {
        {"before any list form", "0", "DEMO", false, false},   {"all conditions", "0", "DEMO", true, true},
        {"logging switched off", "1", "DEMO", true, false},    {"null switch", "NULL", "DEMO", true, false},
        {"empty configuration", nullptr, "DEMO", true, false}, {"schema owner", "0", "KORDA", true, false},
    };
    // Running total, because the log table is not emptied between cases: it goes to 1 at the
    // second case and must stay there.
    int esperadas = 0;
    for (const Caso& c : casos) {
        exec("DELETE FROM KORDA.CONFIG_KORDA");
        if (c.configuracao)
            exec(QStringLiteral("INSERT INTO KORDA.CONFIG_KORDA (ATIVA_LOG_AUDITORIA) VALUES (%1)")
                     .arg(QString::fromUtf8(c.configuracao)));
        db::dialect::setSessionUser(sqlite(), QString::fromUtf8(c.usuario), 100);
        if (c.listaCriada)
            HabilitaLogAuditoria();
        RegistraLogAuditoria(QStringLiteral("Número alterado de 10 para 11"), QStringLiteral("ALTERAR"),
                             QStringLiteral("TF_Nota_Entrada_Detalhe_Novo"));
        esperadas += c.grava ? 1 : 0;
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA.LOG_KORDA").toInt(), esperadas) << c.nome;
    }
    // Exactly one row exists by now, so this pins which argument lands in which column. USUARIO
    // comes from the session, not from the caller.
    EXPECT_EQ(
        scalar("SELECT USUARIO || '|' || FORM || '|' || ACTION || '|' || OBSERVACAO FROM KORDA.LOG_KORDA"),
        u"DEMO|TF_Nota_Entrada_Detalhe_Novo|ALTERAR|Número alterado de 10 para 11");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA.LOG_KORDA WHERE DATA > SYSDATE - 1"), u"1");
}

TEST_F(ModuloTest, AnAuditEntryNeverEndsTheCallersTransactionNorFailsIt)
{
    exec("INSERT INTO KORDA.CONFIG_KORDA (ATIVA_LOG_AUDITORIA) VALUES (0)");
    HabilitaLogAuditoria();
    db::Database& d = DataModule_Library->Database1;
    d.StartTransaction();
    exec("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (1, 'pendente')");
    RegistraLogAuditoria(QStringLiteral("durante a gravação"), QStringLiteral("GRAVAR"),
                         QStringLiteral("TF_X"));
    // The entry must neither commit nor roll back the transaction the caller opened.
    EXPECT_TRUE(d.InTransaction());
    d.Rollback();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_VEN.ENTIDADE"), u"0") << "the caller's work was committed";
    // The entry outlives the rollback that removed the ENTIDADE row, so it does not share the fate
    // of the caller's work.
    EXPECT_EQ(scalar("SELECT OBSERVACAO FROM KORDA.LOG_KORDA"), u"durante a gravação");

    // A failing insert does not fail the caller; the error dialog shows it.
    exec("DROP TABLE KORDA.LOG_KORDA");
    {
        // With no transaction open the dialog appears during the call itself, so the script has to
        // be in place beforehand and nothing is pending right after.
        ui::testing::DialogScript script;
        script.expectForm<TF_Erro>([](TF_Erro& f) {
            EXPECT_TRUE(f.sMensagemTecnica.startsWith(u"A gravação automática em KORDA.LOG_KORDA falhou: "))
                << f.sMensagemTecnica.toStdString();
            return ui::mrOk;
        });
        EXPECT_NO_THROW(RegistraLogAuditoria(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")));
        EXPECT_EQ(script.pending(), 0u);
    }
    // Reading the switch fails: that error reaches the caller.
    exec("DROP TABLE KORDA.CONFIG_KORDA");
    EXPECT_THROW(RegistraLogAuditoria(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")),
                 db::DbError);
}

// An audit entry that cannot be written while a save's transaction is open:
// the save commits, and once it has the user sees what was lost.
TEST_F(ModuloTest, AnAuditEntryLostAfterASaveIsShownInTheErrorDialog)
{
    exec("INSERT INTO KORDA.CONFIG_KORDA (ATIVA_LOG_AUDITORIA) VALUES (0)");
    HabilitaLogAuditoria();
    // With the table gone the audit insert is bound to fail, while the switch can still be read
    // from CONFIG_KORDA.
    exec("DROP TABLE KORDA.LOG_KORDA");
    db::Database& d = DataModule_Library->Database1;
    ui::testing::DialogScript script;
    script.expectForm<TF_Erro>([](TF_Erro& f) {
        EXPECT_TRUE(f.sMensagemTecnica.startsWith(u"A gravação automática em KORDA.LOG_KORDA falhou: "))
            << f.sMensagemTecnica.toStdString();
        return ui::mrOk;
    });
    d.StartTransaction();
    exec("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (1, 'gravada')");
    RegistraLogAuditoria(QStringLiteral("Número alterado"), QStringLiteral("ALTERAR"),
                         QStringLiteral("TF_X"));
    // The expected dialog is still outstanding here: the failure is held back while the
    // transaction is open, so no modal window interrupts the save.
    EXPECT_EQ(script.pending(), 1u) << "shown before the save ended";
    // The dialog is answered within Commit, which must not throw: the caller would otherwise take
    // a completed save for a failed one.
    EXPECT_NO_THROW(d.Commit());
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(scalar("SELECT NOME FROM KORDA_VEN.ENTIDADE"), u"gravada");
}
