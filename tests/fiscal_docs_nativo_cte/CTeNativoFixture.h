/*
 * Sets up what a CT-e test needs and gives it the window to act on: company data, a signing
 * certificate, a scripted insurer and rows for whole CT-e. A test adds documents with CTe, may
 * queue insurer answers, then calls NaAbaCTe, which opens the window over the given ids, ticks
 * them and runs the test's action while it shows. The log is copied to linhas before the window
 * closes, and Log reads that copy. Afterwards Campo, ArquivoTomador and Pedido show the effects in
 * the database, on disk and in the requests sent.
 */
#pragma once

#include "tests/fiscal_docs_nativo/NativoFixture.h"

#include "fakes/sefaz/SigningCertificate.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/ui/PageControl.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <vector>

// Company 1 (state PR, offset "-03:00") issuing its CT-e through the CT-e
// component with its signing certificate; CT-e rows in layout 4.00, closed,
// listed on the CT-e tab; the insurer's calls recorded and answered in turn.
class CTeNativoTest : public NativoTest {
protected:
    void SetUp() override
    {
        NativoTest::SetUp();
        // The layout version, the company data and the state's offset are stored before the window
        // is made, so they are in place whenever it reads them.
        exec(QStringLiteral(
            "UPDATE KORDA_NFE.PARAMETROS SET VERSAO_CTE_MODAL = '4.00' WHERE CODIGO_EMPRESA = 1"));
        exec(QStringLiteral("UPDATE KORDA_FIS.EMPRESA SET REGIME_TRIBUTARIO = 3, CODIGO_MUNICIPIO = 4106902 "
                            "WHERE CODIGO_EMPRESA = 1"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES ('PR', 'PARANA', '-03:00')"));
        pfx = pasta.filePath(QStringLiteral("empresa.pfx"));
        // Setup stops here if the certificate cannot be written, since nothing could be signed
        // without it. The password must be the one given to the component below.
        ASSERT_TRUE(fakes::writeSigningCertificate(pfx, QStringLiteral("s3nha")));
        tela = Tela();
        tela->spdCTe().certificatePath = pfx;
        tela->spdCTe().certificatePassword = QStringLiteral("s3nha");
        tela->spdCTe().takerServiceXmlFolder = pasta.filePath(QStringLiteral("tomador"));
        // Takes the place of the insurer call. It notes the type and the id, so type 1 for CT-e
        // 700 is kept as "1 700", and then answers from respostasSeguro. With no answer queued it
        // says that there is no insurer, so a test that is not about insurance has nothing to
        // prepare.
        tela->averbaCTe = [this](uint8_t tipo, double id) {
            averbacoes << QStringLiteral("%1 %2").arg(tipo).arg(id);
            if (respostasSeguro.empty()) {
                TXMLAverbacao r;
                r.tipoRetorno = TTipoRetorno::trNaoPossuiSeguradora;
                return r;
            }
            // Copied before the erase, which destroys the element front() refers to; answers are
            // thus used once each, in the order they were queued.
            TXMLAverbacao r = respostasSeguro.front();
            respostasSeguro.erase(respostasSeguro.begin());
            return r;
        };
    }
    void TearDown() override
    {
        // The window holds a callback that points into this fixture, so it goes before the base
        // fixture is torn down.
        tela.reset();
        NativoTest::TearDown();
    }

    // Company 1's CT-e key (model 57, state 41).
    static QString ChaveCTe(int numero, int serie = 1)
    {
        // The 44 digits are state 41, year and month 2612, the company's CNPJ, model 57, three
        // digits of series, nine of number, emission form 1, the eight-digit code 00000001 and a
        // last digit fixed at 0, not worked out. Number 5 of series 1 thus has 001000000005 in the
        // middle. A series over three digits or a number over nine would make the key too long, as
        // rightJustified does not cut.
        return QStringLiteral("4126121234567800019957") + QString::number(serie).rightJustified(3, u'0') +
               QString::number(numero).rightJustified(9, u'0') + QStringLiteral("1000000010");
    }
    // A whole CT-e 4.00 of the road modal: every party with its address
    // (the taker's too, for a test that makes it the taker), its cargo and
    // its truck; the date today, as the insurance windows count it.
    void CTe(int id, int numero, const QString& situacao, int serie = 1)
    {
        const QString chave = ChaveCTe(numero, serie);
        // Each single arg fills the lowest marker left: id, status, series and number, in that
        // order; the last call fills the key and its code together. mid(35, 8) takes the code out
        // of the key, 00000001, so CCT and CHAVE_ACESSO agree. The amounts agree as well: 12% of
        // 1500.5 is 180.06. Columns and values are matched by position alone, so a new column
        // needs its value at the same place in the list.
        exec(
            QStringLiteral(
                "INSERT INTO KORDA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, FECHADO, ESPECIE, "
                "MODELO_DOCUMENTO_FISCAL, SERIE, NUMERO_DOCUMENTO, CHAVE_ACESSO, CCT, VERSAO_MODAL, "
                "TIPO_AMBIENTE, TIPO_CTE, TIPO_SERVICO, FORMA_EMISSAO, DATA_EMISSAO, FUSO_HORARIO, "
                "TIPO_IMPRESSAO, PROCESSO_EMISSAO_CTE, PROCESSO_EMISSAO_CTE_VERSAO, CFOP, CFOP_DESCRICAO, "
                "MODAL, "
                "EMITENTE_UF_CODIGO_IBGE, EMITENTE_CNPJ, EMITENTE_INSCRICAO_ESTADUAL, EMITENTE_RAZAO_SOCIAL, "
                "EMITENTE_LOGRADOURO, EMITENTE_NUMERO, EMITENTE_BAIRRO, EMITENTE_CIDADE_CODIGO_IBGE, "
                "EMITENTE_CIDADE, EMITENTE_CEP, EMITENTE_UF, REGIME_TRIBUTARIO, "
                "CIDADE_INI_CMUN, CIDADE_INI_XMUN, CIDADE_INI_UF, CIDADE_FIM_CMUN, CIDADE_FIM_XMUN, "
                "CIDADE_FIM_UF, RETIRA, TOMADOR_PAPEL, REM_NAOCONTRIBUINTE_ICMS, TOM_NAOCONTRIBUINTE_ICMS, "
                "REMETENTE_CNPJ, REMETENTE_INSCRICAO_ESTADUAL, REMETENTE_RAZAO_SOCIAL, REMETENTE_LOGRADOURO, "
                "REMETENTE_NUMERO, REMETENTE_BAIRRO, REMETENTE_CIDADE_CODIGO_IBGE, REMETENTE_CIDADE, "
                "REMETENTE_CEP, REMETENTE_UF, "
                "DESTINATARIO_CNPJ, DESTINATARIO_INSCRI_ESTADUAL, DESTINATARIO_RAZAO_SOCIAL, "
                "DESTINATARIO_LOGRADOURO, DESTINATARIO_NUMERO, DESTINATARIO_BAIRRO, "
                "DESTINATARIO_CIDADE_COD_IBGE, DESTINATARIO_CIDADE, DESTINATARIO_CEP, DESTINATARIO_UF, "
                "TOMADOR_CNPJ, TOMADOR_INSCRICAO_ESTADUAL, TOMADOR_RAZAO_SOCIAL, TOMADOR_LOGRADOURO, "
                "TOMADOR_NUMERO, TOMADOR_BAIRRO, TOMADOR_CIDADE_CODIGO_IBGE, TOMADOR_CIDADE, TOMADOR_CEP, "
                "TOMADOR_UF, "
                "VALOR_PRESTACAO_SERVICO_TOTAL, VALOR_PRESTACAO_SERV_RECEBER, VALOR_TOTAL_CARGA, "
                "PRODUTO_PREDOMINANTE, ICMS_CST, ICMS_BASE_CALCULO, ICMS_ALIQUOTA, ICMS_VALOR, MRODO_RNTRC) "
                "VALUES (%1, 1, '%2', 1, 'CTE', '57', %3, %4, '%5', '%6', '4.00', 2, 0, 0, 1, "
                "TRUNC(SYSDATE), "
                "'-03:00', 1, 0, 'KORDA 1.0', 5353, 'PRESTACAO DE SERVICO DE TRANSPORTE', '01', "
                "41, '12345678000199', '1234567890', 'MATRIZ', 'RUA DAS INDUSTRIAS', '100', 'CENTRO', "
                "4106902, "
                "'CURITIBA', '80010000', 'PR', 3, "
                "4106902, 'CURITIBA', 'PR', 4113700, 'LONDRINA', 'PR', 1, 0, 0, 0, "
                "'11222333000181', '9087654321', 'ORIGEM', 'RUA UM', '10', 'CIC', 4106902, 'CURITIBA', "
                "'81290000', 'PR', "
                "'98765432000110', '9012345678', 'DESTINO LTDA', 'RUA DOIS', '20', 'CENTRO', 4113700, "
                "'LONDRINA', '86010000', 'PR', "
                "'55666777000199', '9023456789', 'PAGADOR FRETES', 'RUA TRES', '30', 'CENTRO', 4106902, "
                "'CURITIBA', '80020000', 'PR', "
                "1500.5, 1500.5, 30000, 'CARNE BOVINA', '00', 1500.5, 12, 180.06, '12345678')")
                .arg(id)
                .arg(situacao)
                .arg(serie)
                .arg(numero)
                .arg(chave, chave.mid(35, 8)));
        // Cargo and truck take the CT-e's own id as theirs, which works because each CT-e gets one
        // row of either kind.
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_CARGA (ID_CTE_CARGA, ID_CTE, CODIGO_UNIDADE_MEDIDA, "
                            "TIPO_MEDIDA, QUANTIDADE) VALUES (%1, %1, '01', 'PESO BRUTO', 20000)")
                 .arg(id));
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_VEICULO (ID_CTE_VEICULO, ID_CTE, PLACA_VEICULO, "
                            "CAPACIDADE_KG, UF, TIPO_PROPRIEDADE_VEICULO, TIPO_RODADO) "
                            "VALUES (%1, %1, 'ABC1234', 20000, 'PR', 'P', '03')")
                 .arg(id));
    }
    QString Campo(const QString& campo, int id)
    {
        return Valor(QStringLiteral("SELECT %1 FROM KORDA_FIS.CTE WHERE ID_CTE = %2").arg(campo).arg(id));
    }
    QString ArquivoTomador(const QString& chave, const char* sufixo = "-cte.xml")
    {
        // A missing file gives an empty string and no failure, so a test can also check that
        // nothing was written.
        QFile f(QDir(tela->spdCTe().takerXmlFolder()).filePath(chave + QString::fromLatin1(sufixo)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The CT-e tab of the window over the CT-e handed over, as the entry
    // opens it, with `acao` run while it shows (the listed CT-e ticked); the
    // dialogs it answers are scripted by `acao` on the script given.
    void NaAbaCTe(std::initializer_list<int> ids,
                  const std::function<void(TF_eDoc_Nativo&, ui::testing::DialogScript&)>& acao)
    {
        // Emptied first, so that a second call in the same test does not list the ids of the
        // first.
        LimpaClausulaIn(15);
        for (int id : ids)
            InsereClausulaIn(15, rtl::Variant(id));
        ui::testing::DialogScript script;
        // Shows that the window really opened; without it, a test whose action never ran would
        // pass its checks unseen.
        bool mostrada = false;
        script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
            mostrada = true;
            db::Query& lista = t.nucleo().Q_Cte();
            // Each row is posted before Next, so the tick is stored by the time the cursor moves
            // on.
            for (lista.First(); !lista.Eof(); lista.Next()) {
                lista.Edit();
                lista.FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(1));
                lista.Post();
            }
            // The action may add dialogs to this same script, but must do so before the click that
            // raises them. The log is copied right after it, while the window is still there.
            acao(t, script);
            linhas = t.nucleo().log();
            return ui::mrOk;
        });
        // Returns after the callback has closed the window, so the checks below see everything the
        // action did, including scripted dialogs that never came up.
        tela->gerenciarCTe();
        EXPECT_TRUE(mostrada);
        EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    }
    // For actions that script no dialogs. The parameters of the lambda choose the overload,
    // because std::function only accepts a callable that fits its signature.
    void NaAbaCTe(std::initializer_list<int> ids, const std::function<void(TF_eDoc_Nativo&)>& acao)
    {
        NaAbaCTe(ids, [&](TF_eDoc_Nativo& t, ui::testing::DialogScript&) { acao(t); });
    }
    // The default colour is invalid and stands for no filter; a valid one keeps only the lines of
    // that colour. The lines are those of the latest NaAbaCTe, and there are none before the
    // first.
    QStringList Log(const QColor& cor = QColor()) const
    {
        QStringList r;
        for (const TLinhaLogEdoc& l : linhas)
            if (!cor.isValid() || l.cor == cor)
                r << l.texto;
        return r;
    }
    // Gives the first request of that operation, or null if there was none or the operation is
    // neither of the two handled here. Events are told apart by tpEvento, so a cancellation must
    // carry 110111 besides going to the event path. The pointer is to the recorded request itself,
    // not to a copy.
    const fakes::FakeSefaz::Request* Pedido(fakes::FakeSefaz::Operation op) const
    {
        for (const fakes::FakeSefaz::Request& p : sefaz.requests())
            if (p.path == QStringLiteral("/cte/autorizacao") && op == fakes::FakeSefaz::CteAuthorization)
                return &p;
            else if (p.path == QStringLiteral("/cte/evento") && op == fakes::FakeSefaz::CteCancel &&
                     p.text(QStringLiteral("infEvento/tpEvento")) == u"110111")
                return &p;
        return nullptr;
    }

    std::unique_ptr<TF_eDoc_Nativo> tela;
    QString pfx;
    std::vector<TLinhaLogEdoc> linhas;
    QStringList averbacoes;
    // Filled by the test before the action runs; the insurer callback takes from the front and
    // leaves the vector empty once all answers are used.
    std::vector<TXMLAverbacao> respostasSeguro;
};
