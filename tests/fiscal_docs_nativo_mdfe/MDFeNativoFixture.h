/*
 * Prepares a company that can issue manifests and gives tests the means to write them, open the
 * window on them and read back the result. SetUp starts the mail server, stores the connection
 * data, creates the certificate and builds the window in `tela`. A test then adds rows, queues
 * dialogs on `script` and calls NaTela, which fills the selection list, shows the window and
 * copies its progress log to `logTela`. Log, Campo and Pedidos read the outcome afterwards from
 * that copy, the database and the fake authority.
 */
#pragma once

#include "tests/fiscal_docs_mdfe/MDFeDocumentoSql.h"
#include "tests/fiscal_docs_nativo/NativoFixture.h"

#include "fakes/docmanager/FakeDocManager.h"
#include "fakes/docmanager/FakeDocManagerStore.h"
#include "fakes/sefaz/SigningCertificate.h"
#include "fakes/smtp/FakeSmtp.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/framework/U_RotinasGlobais_SQL.h"

#include <QLabel>

#include <functional>
#include <vector>

// Company 1's own manifests (state PR, model 58) issued through the MDF-e
// component with the company's signing certificate, the loopback authority,
// and the document-manager service for the driver event.
class MDFeNativoTest : public NativoTest {
protected:
    void SetUp() override
    {
        // The base goes first, since the database, the folder and the window factory used below
        // belong to it.
        NativoTest::SetUp();
        ASSERT_TRUE(smtp.start());
        // Has to agree with USUARIO_AUT_SMTP and SENHA_EMAIL in the UPDATE below.
        smtp.setLogin(QStringLiteral("nfe"), QStringLiteral("segredo-smtp"));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
                            "VALUES (1, 'CURITIBA', 'PR', 4106902)"));
        exec(QStringLiteral("INSERT INTO KORDA_MAT.ESTADO (UF, FUSO_HORARIO) VALUES ('PR', '-03:00')"));
        // An UPDATE, so the parameter row of company 1 must already be there. The first arg call
        // fills %1 to %3 together and the second puts the mail server's port in %4, which is why
        // the server is started beforehand.
        exec(QStringLiteral(
                 "UPDATE KORDA_NFE.PARAMETROS SET EDOC_HOST = '%1', EDOC_PORTA = '%2', EDOC_GRUPO = "
                 "'G', EDOC_USUARIO = 'u', EDOC_SENHA = 'p', EDOC_DELIMITADOR = '|', SERVIDOR_SMTP = "
                 "'%3', EMAIL_REMETENTE = 'nfe@korda.test', PORTA_SMTP = %4, "
                 "USUARIO_AUT_SMTP = 'nfe', SENHA_EMAIL = 'segredo-smtp' WHERE CODIGO_EMPRESA = 1")
                 .arg(servico.host(), servico.portText(), fakes::FakeSmtp::host())
                 .arg(smtp.port()));
        pfx = pasta.filePath(QStringLiteral("empresa.pfx"));
        // The component below is given this same path and password.
        ASSERT_TRUE(fakes::writeSigningCertificate(pfx, QStringLiteral("s3nha")));
        tela = Tela();
        edoc::DocumentComponent& c = tela->spdMDFe();
        c.certificatePath = pfx;
        c.certificatePassword = QStringLiteral("s3nha");
        c.recipientXmlFolder = pasta.filePath(QStringLiteral("xml"));
        tela->lblAmbiente->setText(QStringLiteral("Homologação"));
    }
    void TearDown() override
    {
        // Without this the window would live until the fixture's destructor, after the base has
        // already been torn down.
        tela.reset();
        NativoTest::TearDown();
    }

    // Builds a 44-digit key: 25 fixed digits (state 41, year and month 2612, CNPJ, model 58,
    // series 001), the number padded to 9, and 10 fixed digits. Number 7 gives 000000007 in the
    // middle. The last digit is fixed at 0, in step with CHAVE_ACESSO_DIGITO in the row.
    static QString ChaveMDFe(int numero)
    {
        return QStringLiteral("4126121234567800019958001") + QString::number(numero).rightJustified(9, u'0') +
               QStringLiteral("1000000010");
    }
    // A whole MDF-e 3.00 of the road modal: loaded and unloaded in Curitiba,
    // one NF-e, the carrier's own truck and its driver.
    void Manifesto(int id, const QString& situacao, int numero, int romaneio = 0, int forma = 1)
    {
        // The protocol and the romaneio stand without quotes in the SQL because their arguments
        // bring either a complete value or the word NULL. Situation "D" gets no protocol and any
        // other situation gets 941260000000077; romaneio 0 means none.
        exec(QStringLiteral(
                 "INSERT INTO KORDA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, SITUACAO_MDFE, SITUACAO_FECHAMENTO, "
                 "MODELO_CODIGO_DOCUMENTO, SERIE, NUMERO_MDFE, CHAVE_ACESSO, CHAVE_ACESSO_DIGITO, "
                 "TIPO_AMBIENTE, TIPO_EMITENTE, DATA_EMISSAO, FORMA_EMISSAO, PROCESSO_EMISSAO_VERSAO, "
                 "UF_CARREGAMENTO_INICIAL, UF_DESCARREGAMENTO_FINAL, EMITENTE_ID_ENTIDADE, EMITENTE_CNPJ, "
                 "EMITENTE_INSCRICAO_ESTADUAL, EMITENTE_RAZAO_SOCIAL, EMITENTE_ENDERECO, "
                 "EMITENTE_ENDERECO_NUMERO, EMITENTE_BAIRRO, EMITENTE_CEP, EMITENTE_MUNICIPIO_NOME, "
                 "EMITENTE_UF, EMITENTE_UF_CODIGO_IBGE, EMITENTE_MUNICIPIO_CODIGO, TOTAL_QUANTIDADE_NFE, "
                 "TOTAL_VALOR_MERCADORIA_TRANSP, TOTAL_UNIDADE_MEDIDA_CARGA, TOTAL_PESO_BRUTO_CARGA, "
                 "NUMERO_PROTOCOLO, SEQUENCIAL_ROMANEIO, USUARIO_CRIACAO) "
                 "VALUES (%1, 1, '%2', 'F', '58', 1, %3, '%4', 0, 2, 2, "
                 "TO_DATE('16/12/2026 10:00:00', 'DD/MM/YYYY HH24:MI:SS'), %5, 'KORDA 1.0', 'PR', 'PR', 50, "
                 "'12345678000199', '1234567890', 'MATRIZ', 'RUA DAS INDUSTRIAS', '100', 'CENTRO', "
                 "'80010-000', 'CURITIBA', 'PR', 41, 4106902, 1, 15000.5, '01', 12.5, %6, %7, 'DEMO')")
                 .arg(id)
                 .arg(situacao)
                 .arg(numero)
                 .arg(ChaveMDFe(numero))
                 .arg(forma)
                 .arg(situacao == u"D" ? QStringLiteral("NULL") : QStringLiteral("'941260000000077'"))
                 .arg(romaneio == 0 ? QStringLiteral("NULL") : QString::number(romaneio)));
        // The document's id is ten times the manifest's, so manifests 7 and 8 own documents 70 and
        // 80.
        exec(teste::documentoMDFe(id * 10, id, 3, 1, Chave(id * 10)));
        // One argument fills both %1, so this row's own id equals the manifest's; the vehicle and
        // the driver below do the same. An id should therefore be used once per test.
        exec(QStringLiteral(
                 "INSERT INTO KORDA_FIS.MDFE_LOCAL_CARREGAMENTO (ID_MDFE_LOCAL_CARREGAMENTO, ID_MDFE, "
                 "MUNICIPIO_CODIGO, MUNICIPIO_NOME) VALUES (%1, %1, 4106902, 'CURITIBA')")
                 .arg(id));
        exec(QStringLiteral(
                 "INSERT INTO KORDA_FIS.MDFE_VEICULO (ID_MDFE_VEICULO, ID_MDFE, ORDEM, PLACA, TARA, "
                 "TIPO_RODADO, TIPO_CARROCERIA, UF) VALUES (%1, %1, 1, 'ABC1234', 8000, '03', '02', "
                 "'PR')")
                 .arg(id));
        // ID_ENTIDADE is left out and stays NULL, which lets a test tell this driver from one
        // added through the window.
        exec(QStringLiteral("INSERT INTO KORDA_FIS.MDFE_MOTORISTA (ID_MDFE_MOTORISTA, ID_MDFE, NOME, CPF) "
                            "VALUES (%1, %1, 'JOSE DA SILVA', '12345678901')")
                 .arg(id));
    }
    // The manifest's authorised XML as the component left it.
    void XmlAutorizado(int id, int numero)
    {
        // Needs the row from Manifesto. The protocol repeats the one stored there, and the Id is
        // the key with "MDFe" in front.
        exec(
            QStringLiteral("UPDATE KORDA_FIS.MDFE SET ARQUIVO_MDFE = '<mdfeProc><MDFe><infMDFe Id=\"MDFe%1\">"
                           "<nMDF>%2</nMDF></infMDFe></MDFe><protMDFe><infProt><nProt>941260000000077</nProt>"
                           "</infProt></protMDFe></mdfeProc>' WHERE ID_MDFE = %3")
                .arg(ChaveMDFe(numero))
                .arg(numero)
                .arg(id));
    }
    QString Campo(int id, const QString& coluna)
    {
        // The column text goes into the SELECT as it is, so callers can pass an expression such as
        // TO_CHAR(...) or NVL(...).
        return Valor(QStringLiteral("SELECT %1 FROM KORDA_FIS.MDFE WHERE ID_MDFE = %2").arg(coluna).arg(id));
    }
    // The window on the manifests of key list 16, `acao` run while it shows.
    void NaTela(std::initializer_list<int> ids, const std::function<void(TF_eDoc_Nativo&)>& acao)
    {
        // The list outlives a window, so without clearing it a second call would also select the
        // manifests of the first.
        LimpaClausulaIn(16);
        for (int id : ids)
            InsereClausulaIn(16, rtl::Variant(id));
        // The captures by reference hold because the window is opened from within this same call,
        // while `acao` still exists.
        script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
            acao(t);
            // Copied while the window is still there. The assignment replaces the earlier log, so
            // Log speaks of the latest window only.
            logTela = t.nucleo().log();
            return ui::mrOk;
        });
        tela->gerenciarMDFe();
    }
    QStringList Log(const QColor& cor = QColor())
    {
        QStringList linhas;
        // A default QColor is invalid and means no filter, so Log() returns every line and
        // Log(Qt::red) just the red ones, in the order logged.
        for (const TLinhaLogEdoc& l : logTela)
            if (!cor.isValid() || l.cor == cor)
                linhas << l.texto;
        return linhas;
    }
    std::vector<fakes::FakeSefaz::Request> Pedidos(const QString& caminho) const
    {
        std::vector<fakes::FakeSefaz::Request> r;
        // Looks through all requests the fake has kept, in their order, so those of an earlier
        // window in the same test are included.
        for (const fakes::FakeSefaz::Request& p : sefaz.requests())
            if (p.path == caminho)
                r.push_back(p);
        return r;
    }

    using Script = ui::testing::DialogScript;
    Script script;
    fakes::FakeDocManager servico;
    // Built on `servico`, which must stay declared above it: members are constructed in order of
    // declaration and destroyed in reverse.
    fakes::ManagerStore store{servico};
    fakes::FakeSmtp smtp;
    std::unique_ptr<TF_eDoc_Nativo> tela;
    QString pfx;
    // The progress log as the last window left it.
    std::vector<TLinhaLogEdoc> logTela;
};
