#pragma once

#include "fakes/sefaz/FakeSefaz.h"
#include "hostdb/HostDb.h"
#include "hostdb/InvoiceDemoData.h"
#include "hostdb/StandIns.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Fechamento.h"
#include "module/invoice_entry/U_Nota_Entrada_Dados.h"
#include "module/invoice_entry/U_Nota_Entrada_Pesquisa.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Routines.h"
#include "platform/edoc/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/main/FixtureSql.h"

#include <QToolButton>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <memory>

// Invoice 88231 of supplier 102 (series 2): open, typed, an NF-e with an
// access key. Invoice 1490 of supplier 101 (series 1): closed, typed,
// entered 25 days ago.
inline constexpr int kNotaAberta = 88231;
inline constexpr int kNotaFechada = 1490;

// The demo database for the user DEMO with the editor on one invoice of
// company 1 and the fiscal authority answered by the fake.
class FechamentoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerStandIns();
        RegistraRotinasAusentes();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(handle(), QStringLiteral("DEMO"));
        hostdb::fillInvoiceDemoData(*banco);
        // Columns another part of the system adds to these tables.
        GaranteColuna("KORDA_VEN__BOLETIM_OCORRENCIA_DEV", "SEQUENCIAL_NOTA_ENTRADA", "NUMBER(10)");
        GaranteColuna("KORDA_VEN__BOLETIM_OCORRENCIA_DEV", "GERA_RECEPCAO_FISICA", "NUMBER(1)");
        GaranteColuna("KORDA_MAT__NOTA_SAIDA", "SEQUENCIAL_PEDIDO", "NUMBER(10)");
        DefineBancoDadosRotinas(banco.get());
        // The demo keys of the invoices used here, made to agree with their
        // supplier's state and their issue month.
        for (int numero : {88231, 1490})
            DefineChave(
                numero,
                ComDigito(Valor(QStringLiteral(
                                    "SELECT LPAD(E.CODIGO_ORGAO_SEFAZ, 2, '0') || "
                                    "TO_CHAR(N.DATA_EMISSAO, 'YYMM') || SUBSTR(N.CHAVE_ACESSO_NFE, 7, 37)"
                                    "  FROM KORDA_MAT.NOTA_ENTRADA N, KORDA_MAT.FORNECEDOR F, "
                                    "KORDA_MAT.ESTADO E WHERE F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
                                    "AND E.UF = F.UF AND N.NOTA_ENTRADA = %1")
                                    .arg(numero))
                              .toString()));
        edoc::setDefaultSettings({sefaz.url(), 2000});
        NotaGeradaPorXML = false;
        dados = std::make_unique<TNota_Entrada_Dados>(*banco);
        dados->EmpresaAtual = [] { return 1.0; };
        editor = std::make_unique<TF_Nota_Entrada_Detalhe_Novo>();
        editor->SetDados(*dados);
        editor->OnCommit = [this](bool tipo) { editor->EnviaWebhookReclassificacao(tipo); };
        hoje = std::floor(ValorSQL(*banco, QStringLiteral("SELECT SYSDATE FROM DUAL")).toDateTime());
    }

    void TearDown() override
    {
        editor.reset();
        dados.reset();
        DefineBancoDadosRotinas(nullptr);
        LibExit();
        NotaGeradaPorXML = false;
    }

    // Opens the invoice of that number in the editor, in edit mode, with the
    // button's caption of its situation.
    void Abre(int numero)
    {
        TSituacoesPesquisa todas;
        todas.Fechadas = todas.Canceladas = todas.Denegadas = true;
        PesquisaNotasEntrada(dados->Q_Nota_Entrada, dados->SQLOriginalNotaEntrada, 1, cpDocumento,
                             QStringLiteral("="), QString::number(numero), todas, hoje - 90, hoje);
        ASSERT_EQ(dados->Q_Nota_Entrada.RecordCount(), 1) << numero;
        editor->MainTable = &dados->Q_Nota_Entrada;
        const QString s = Campo("SITUACAO").AsString();
        const bool fechada = s == u"F" || s == u"C" || s == u"R";
        editor->b_conferir_nota->setText(fechada ? QStringLiteral("&Reabrir Nota")
                                                 : QStringLiteral("&Fechar Nota"));
        dados->Q_Nota_Entrada.Edit();
    }

    // The 43 digits followed by their check digit (modulo 11).
    static QString ComDigito(const QString& k)
    {
        int soma = 0, peso = 2;
        for (qsizetype i = k.size() - 1; i >= 0; --i) {
            soma += k[i].digitValue() * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        const int resto = soma % 11;
        return k + QString::number(resto < 2 ? 0 : 11 - resto);
    }
    void DefineChave(int numero, const QString& chave)
    {
        exec(QStringLiteral(
                 "UPDATE KORDA_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = '%1' WHERE NOTA_ENTRADA = %2")
                 .arg(chave)
                 .arg(numero));
    }

    db::Field& Campo(const char* nome) { return dados->Q_Nota_Entrada.FieldByName(QString::fromUtf8(nome)); }
    double Sequencial() { return Campo("SEQUENCIAL_NOTA_ENTRADA").AsFloat(); }
    QString Chave() { return Campo("CHAVE_ACESSO_NFE").AsString(); }

    // Runs the handler as the button does: a refusal ends in a silent abort.
    bool Clica()
    {
        return ui::guard([&] { editor->Fechamento->b_conferir_notaClick(editor->b_conferir_nota); });
    }

    void exec(const QString& sql) { teste::executa(*banco, sql); }
    rtl::Variant Valor(const QString& sql) { return ValorSQL(*banco, sql); }
    sqlite3* handle() { return static_cast<sqlite3*>(banco->Handle()); }

    void LigaValidacaoSefaz()
    {
        exec(QStringLiteral("UPDATE KORDA.CONFIG_KORDA SET VALIDA_SITUACAO_NE_FECHAMENTO = 1"));
    }
    // The document as downloaded for the recipient manifest.
    void BaixaDocumento(const QString& chave)
    {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CODIGO_EMPRESA, "
                 "CHAVE, SITUACAO_NFE) VALUES (KORDA_MAT.SQ_NOTA_ENTRADA.NEXTVAL, 1, '") +
             chave + QStringLiteral("', 'AUTORIZADA')"));
    }

    fakes::FakeSefaz sefaz;
    std::unique_ptr<db::Database> banco;
    std::unique_ptr<TNota_Entrada_Dados> dados;
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Novo> editor;
    double hoje = 0;
    static inline std::vector<std::int64_t> concatenadas;

private:
    void GaranteColuna(const char* tabela, const char* coluna, const char* tipo)
    {
        const QString existe = QStringLiteral("SELECT 1 FROM pragma_table_info('%1') WHERE name = '%2'")
                                   .arg(QString::fromUtf8(tabela), QString::fromUtf8(coluna));
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(handle(), existe.toUtf8().constData(), -1, &st, nullptr);
        const bool tem = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
        if (!tem)
            sqlite3_exec(
                handle(),
                QStringLiteral("ALTER TABLE %1 ADD %2 %3")
                    .arg(QString::fromUtf8(tabela), QString::fromUtf8(coluna), QString::fromUtf8(tipo))
                    .toUtf8()
                    .constData(),
                nullptr, nullptr, nullptr);
    }

    // Server routines of the divergence check, when its stand-ins are not linked in.
    static void RegistraRotinasAusentes()
    {
        using db::routines::Mode;
        const auto semEfeito = [](sqlite3*, std::vector<rtl::Variant>&) -> rtl::Variant { return rtl::Null; };
        for (const char* nome :
             {"KORDA.PKG_RPL.ENABLE_REPLICATION_MODE", "KORDA.PKG_RPL.DISABLE_REPLICATION_MODE"})
            if (!db::routines::findRoutine(QString::fromUtf8(nome)))
                db::routines::registerRoutine({QString::fromUtf8(nome), {}, false, semEfeito});
        if (!db::routines::findRoutine(
                QStringLiteral("KORDA_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO")))
            db::routines::registerRoutine(
                {QStringLiteral("KORDA_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO"),
                 {Mode::In},
                 false,
                 [](sqlite3*, std::vector<rtl::Variant>& a) -> rtl::Variant {
                     concatenadas.push_back(a[0].toInt());
                     return rtl::Null;
                 }});
    }
};
