#include "ModuloFixture.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"

#include "platform/db/Params.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QBuffer>
#include <QDateTime>

#include <cmath>

class RotinasGlobaisTest : public ModuloTest {
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        exec("INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE) "
             "VALUES (1, 'Korda Demonstração Ltda', 'Indústria')");
        exec("INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Filial Sul')");
        exec("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (10, 'Ativa', 1)");
        exec("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (11, 'Inativa', 0)");
        exec("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (12, 'Sem marca', NULL)");
    }
};

TEST(SQLBuscaValorCampo, OneLineWithoutConditionTwoWithIt)
{
    EXPECT_EQ(SQLBuscaValorCampo(QStringLiteral("KORDA_VEN.ENTIDADE"), QStringLiteral("NOME"),
                                 QStringLiteral("ID_ENTIDADE"), QString()),
              QStringList{QStringLiteral("SELECT NOME FROM KORDA_VEN.ENTIDADE WHERE ID_ENTIDADE = :1")});
    EXPECT_EQ(SQLBuscaValorCampo(QStringLiteral("KORDA_VEN.ENTIDADE"), QStringLiteral("NOME"),
                                 QStringLiteral("ID_ENTIDADE"), QStringLiteral("ATIVO = 1")),
              QStringList({QStringLiteral("SELECT NOME FROM KORDA_VEN.ENTIDADE WHERE ID_ENTIDADE = :1"),
                           QStringLiteral("AND (ATIVO = 1)")}));
}

TEST_F(RotinasGlobaisTest, BuscaValorCampoReadsByKeyAndGivesNullWhenNoRow)
{
    const QString t = QStringLiteral("KORDA_VEN.ENTIDADE");
    const QString nome = QStringLiteral("NOME");
    const QString chave = QStringLiteral("ID_ENTIDADE");
    EXPECT_EQ(BuscaValorCampo(t, nome, chave, QString(), rtl::Variant(10)).toString(), u"Ativa");
    EXPECT_EQ(BuscaValorCampo(t, nome, chave, QString(), rtl::Variant(QStringLiteral("11"))).toString(),
              u"Inativa");
    EXPECT_TRUE(BuscaValorCampo(t, nome, chave, QString(), rtl::Variant(99)).isNull());
    EXPECT_TRUE(BuscaValorCampo(t, nome, chave, QStringLiteral("ATIVA = 1"), rtl::Variant(11)).isNull());
    EXPECT_EQ(BuscaValorCampo(t, nome, chave, QStringLiteral("ATIVA = 1"), rtl::Variant(10)).toString(),
              u"Ativa");
    EXPECT_TRUE(BuscaValorCampo(t, nome, chave, QString(), rtl::Null).isNull());
    EXPECT_TRUE(BuscaValorCampo(t, QStringLiteral("ATIVA"), chave, QString(), rtl::Variant(12)).isNull());
    EXPECT_THROW(BuscaValorCampo(t, QStringLiteral("NAO_EXISTE"), chave, QString(), rtl::Variant(10)),
                 db::DbError);
}

TEST_F(RotinasGlobaisTest, BuscaValoresCamposGivesOneTextParameterPerColumn)
{
    auto valores =
        BuscaValoresCampos(QStringLiteral("KORDA_VEN.ENTIDADE"), QStringLiteral("NOME, ID_ENTIDADE, ATIVA"),
                           QStringLiteral("ID_ENTIDADE"), QString(), rtl::Variant(12));
    ASSERT_TRUE(valores);
    ASSERT_EQ(valores->Count(), 3);
    const char* nomes[] = {"NOME", "ID_ENTIDADE", "ATIVA"};
    const char* textos[] = {"Sem marca", "12", ""};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ((*valores)[i].Name(), QString::fromUtf8(nomes[i]));
        EXPECT_EQ((*valores)[i].GetParamType(), db::ParamType::InputOutput);
        EXPECT_EQ((*valores)[i].AsString(), QString::fromUtf8(textos[i])) << nomes[i];
    }
    EXPECT_FALSE(BuscaValoresCampos(QStringLiteral("KORDA_VEN.ENTIDADE"), QStringLiteral("NOME"),
                                    QStringLiteral("ID_ENTIDADE"), QString(), rtl::Variant(99)));
}

TEST_F(RotinasGlobaisTest, BuscaConfiguracaoIsNullOnAnEmptyTable)
{
    EXPECT_TRUE(BuscaConfiguracao(QStringLiteral("ativa_log_auditoria")).isNull());
    exec("INSERT INTO KORDA.CONFIG_KORDA (ATIVA_LOG_AUDITORIA, MOEDA_NACIONAL) VALUES (0, 'REAL')");
    EXPECT_EQ(BuscaConfiguracao(QStringLiteral("ativa_log_auditoria")).toInt(), 0);
    EXPECT_FALSE(BuscaConfiguracao(QStringLiteral("ativa_log_auditoria")).isNull());
    EXPECT_EQ(BuscaConfiguracao(QStringLiteral("moeda_nacional")).toString(), u"REAL");
    EXPECT_THROW(BuscaConfiguracao(QStringLiteral("coluna_desconhecida")), db::DbError);
}

TEST_F(RotinasGlobaisTest, ProximoSequencialTrimsTheNameAndNamesAMissingSequence)
{
    exec("CREATE SEQUENCE KORDA.SQ_TESTE START WITH 5 INCREMENT BY 1");
    EXPECT_EQ(ProximoSequencial(QStringLiteral("  KORDA.SQ_TESTE ")), 5);
    EXPECT_EQ(ProximoSequencial(QStringLiteral("KORDA.SQ_TESTE")), 6);
    try {
        ProximoSequencial(QStringLiteral("  SQ_X  "));
        ADD_FAILURE() << "no error";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(), u"Sequence SQ_X não existe!");
    }
    // Any other failure is not hidden behind that text.
    try {
        ProximoSequencial(QStringLiteral("KORDA.SQ_TESTE@1LIGACAO"));
        ADD_FAILURE() << "no error";
    } catch (const Excecao& e) {
        EXPECT_NE(e.mensagem(), u"Sequence KORDA.SQ_TESTE@1LIGACAO não existe!");
        EXPECT_FALSE(e.mensagem().isEmpty());
    }
}

TEST_F(RotinasGlobaisTest, SessionRoutines)
{
    const double agora = rtl::Now();
    EXPECT_LT(std::abs(DataHoraServidor() - agora), 1.0 / 24 / 60);
    EXPECT_EQ(UsuarioBanco(), u"DEMO");
    EXPECT_EQ(CodigoUsuarioBanco(), 100);
    selectCompany(2);
    const rtl::Variant empresa = EmpresaAtual();
    EXPECT_EQ(empresa.type(), rtl::Variant::Type::Int);
    EXPECT_EQ(empresa.toInt(), 2);
    exec("INSERT INTO KORDA.PARAMETERS (NAME) VALUES ('Korda Demo')");
    EXPECT_EQ(NomeInstalacao(), u"KORDA DEMO");
}

TEST_F(RotinasGlobaisTest, CompanyNamesAndBranch)
{
    EXPECT_EQ(NomeEmpresa(1), u"KORDA DEMONSTRAÇÃO LTDA");
    EXPECT_EQ(NomeEmpresa(3), QString());
    EXPECT_EQ(RamoAtividadeEmpresa(1), u"Indústria");
    EXPECT_EQ(RamoAtividadeEmpresa(2), QString());
    EXPECT_EQ(RamoAtividadeEmpresa(9), QString());
    // No query for "all companies": it answers even without a database.
    LibExit();
    EXPECT_EQ(NomeEmpresa(0), u"<Todas>");
    EXPECT_EQ(NomeEmpresa(-3), u"<Todas>");
    IniciaBiblioteca();
}

TEST_F(RotinasGlobaisTest, EntidadeAtiva)
{
    EXPECT_EQ(EntidadeAtiva(10), 1);
    EXPECT_EQ(EntidadeAtiva(11), 0);
    EXPECT_EQ(EntidadeAtiva(12), 0);
    EXPECT_EQ(EntidadeAtiva(99), 0);
}

TEST_F(RotinasGlobaisTest, TraduzMensagemErro)
{
    EXPECT_EQ(TraduzMensagemErro(QStringLiteral("ORA-20001: Nota já lançada\nORA-06512: at line 3")),
              u"Nota já lançada");
    EXPECT_EQ(TraduzMensagemErro(QStringLiteral("ORA-00001: unique constraint")),
              u"ORA-00001: unique constraint");
    const db::routines::Routine original =
        *db::routines::findRoutine(QStringLiteral("KORDA.PKG_ERRO.MENSAGEM_PKG"));
    db::routines::registerRoutine(
        {QStringLiteral("KORDA.PKG_ERRO.MENSAGEM_PKG"),
         {db::routines::Mode::In},
         true,
         [](sqlite3*, std::vector<rtl::Variant>&) { return rtl::Variant(u"   "); }});
    EXPECT_EQ(TraduzMensagemErro(QStringLiteral("texto original")), u"texto original");
    db::routines::registerRoutine(original);
}

TEST_F(RotinasGlobaisTest, VerificaPermissaoManifestoCTe)
{
    const QString aviso =
        QStringLiteral("O seu Usuário não tem Permissão para Manifestar um CTe (Cadastro de "
                       "Funcionário aba \"Permissões\" sub-aba \"CTe\". Por Favor Verifique!");
    struct Caso {
        const char* linha; // the DEMO user's staff row, nullptr for none
        bool permitido;
    };
    for (const Caso& c : {Caso{nullptr, false}, Caso{"0", false}, Caso{"1", true}, Caso{"NULL", true}}) {
        exec("DELETE FROM KORDA_RH.FUNCIONARIO");
        if (c.linha)
            exec(QStringLiteral(
                     "INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, CTE_PERMITIR_FATURAR) "
                     "VALUES (1, 'DEMO', %1)")
                     .arg(QString::fromUtf8(c.linha)));
        ui::testing::DialogScript script;
        if (!c.permitido) {
            script.expect(aviso).ofType(ui::mtWarning).withButtons(ui::mbOK);
            EXPECT_THROW(VerificaPermissaoManifestoCTe(), rtl::AbortException)
                << (c.linha ? c.linha : "sem linha");
        } else {
            EXPECT_NO_THROW(VerificaPermissaoManifestoCTe()) << c.linha;
        }
    }
    EXPECT_TRUE(VerificaPermissao(QStringLiteral("EXCLUIR"), QStringLiteral("TF_Qualquer")));
}

TEST_F(RotinasGlobaisTest, RecursoIntegracaoAtivo)
{
    exec("INSERT INTO KORDA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME) VALUES (1, 'Webhook "
         "Reclassificacao')");
    exec("INSERT INTO KORDA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
         "URL) "
         "VALUES (1, 1, 'Notificar', 'http://127.0.0.1:1/hook')");
    exec("INSERT INTO KORDA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
         "URL) "
         "VALUES (2, 1, 'Consultar', NULL)");
    struct Caso {
        const char* api;
        const char* recurso;
        bool ativo;
    };
    for (const Caso& c : {Caso{"webhook", "NOTIFICAR", true}, Caso{"RECLASS", "notificar", true},
                          Caso{"Webhook", "Consultar", false}, Caso{"Outra", "Notificar", false},
                          Caso{"Webhook", "Notif", false}, Caso{"%", "Notificar", true}})
        EXPECT_EQ(RecursoIntegracaoAtivo(QString::fromUtf8(c.api), QString::fromUtf8(c.recurso)), c.ativo)
            << c.api << " / " << c.recurso;
}

TEST_F(RotinasGlobaisTest, LogotipoEmpresaGivesNoneWhenMissingOrFailing)
{
    selectCompany(1);
    EXPECT_FALSE(LogotipoEmpresa());
    QImage imagem(4, 3, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    run([&] {
        db::Params p;
        const QString sql =
            QStringLiteral("UPDATE KORDA_FIS.EMPRESA SET LOGOTIPO = :logo WHERE CODIGO_EMPRESA = 1");
        p.ParseSQL(sql);
        p.ParamByName(QStringLiteral("logo")).SetAsBlob(png);
        banco->Execute(sql, p);
    });
    auto logo = LogotipoEmpresa();
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->size(), QSize(4, 3));
    selectCompany(2);
    EXPECT_FALSE(LogotipoEmpresa());
    exec("DROP TABLE KORDA_FIS.EMPRESA");
    EXPECT_FALSE(LogotipoEmpresa());
}

TEST_F(RotinasGlobaisTest, AbreQueryOpensOnTheSharedDatabase)
{
    std::unique_ptr<db::Query> q;
    db::Query* aberta =
        AbreQuery(q, QStringLiteral("SELECT NOME FROM KORDA_VEN.ENTIDADE ORDER BY ID_ENTIDADE"));
    ASSERT_EQ(aberta, q.get());
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->GetDatabase(), &DataModule_Library->Database1);
}

TEST_F(RotinasGlobaisTest, DataSetAlterado)
{
    EXPECT_FALSE(DataSetAlterado(nullptr));
    db::Query q(&DataModule_Library->Database1);
    q.SQL.Add(
        QStringLiteral("SELECT ID_ENTIDADE, NOME, ATIVA FROM KORDA_VEN.ENTIDADE WHERE ID_ENTIDADE = :id"));
    q.SetCachedUpdates(true);
    EXPECT_FALSE(DataSetAlterado(&q)) << "closed";
    q.ParamByName(QStringLiteral("id")).SetAsInteger(99);
    q.Open();
    EXPECT_FALSE(DataSetAlterado(&q)) << "empty";
    q.Close();
    q.ParamByName(QStringLiteral("id")).SetAsInteger(10);
    q.Open();
    EXPECT_FALSE(DataSetAlterado(&q)) << "browse";
    q.Edit();
    EXPECT_FALSE(DataSetAlterado(&q)) << "edit, nothing changed";
    q.FieldByName(QStringLiteral("ATIVA")).SetAsString(QStringLiteral("1"));
    EXPECT_FALSE(DataSetAlterado(&q)) << "same value as text";
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Outro"));
    EXPECT_TRUE(DataSetAlterado(&q));
    q.Cancel();
    q.Insert();
    EXPECT_FALSE(DataSetAlterado(&q)) << "insert, all null";
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Novo"));
    EXPECT_TRUE(DataSetAlterado(&q));
    q.Cancel();
}

TEST(IIF, ChoosesByTheCondition)
{
    EXPECT_EQ(IIF(rtl::Variant(true), rtl::Variant(1), rtl::Variant(2)).toInt(), 1);
    EXPECT_EQ(IIF(rtl::Variant(false), rtl::Variant(1), rtl::Variant(2)).toInt(), 2);
    EXPECT_EQ(IIF(rtl::Variant(0), rtl::Variant(1), rtl::Variant(2)).toInt(), 2);
}
