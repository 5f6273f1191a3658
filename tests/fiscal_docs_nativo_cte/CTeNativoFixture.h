#pragma once

#include "tests/fiscal_docs_nativo/NativoFixture.h"

#include "fakes/sefaz/SigningCertificate.h"
#include "module/fiscal_docs/U_eDoc_Nucleo.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/ui/PageControl.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <vector>

// Company 1 (state PR, offset "-03:00") issuing its CT-e through the CT-e
// component with its signing certificate; CT-e rows in layout 3.00, closed,
// listed on the CT-e tab; the insurer's calls recorded and answered in turn.
class CTeNativoTest : public NativoTest {
protected:
    void SetUp() override
    {
        NativoTest::SetUp();
        exec(QStringLiteral(
            "UPDATE KORDA_NFE.PARAMETROS SET VERSAO_CTE_MODAL = '3.00' WHERE CODIGO_EMPRESA = 1"));
        exec(QStringLiteral("UPDATE KORDA_FIS.EMPRESA SET REGIME_TRIBUTARIO = 3, CODIGO_MUNICIPIO = 4106902 "
                            "WHERE CODIGO_EMPRESA = 1"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES ('PR', 'PARANA', '-03:00')"));
        pfx = pasta.filePath(QStringLiteral("empresa.pfx"));
        ASSERT_TRUE(fakes::writeSigningCertificate(pfx, QStringLiteral("s3nha")));
        tela = Tela();
        tela->spdCTe().certificatePath = pfx;
        tela->spdCTe().certificatePassword = QStringLiteral("s3nha");
        tela->spdCTe().takerServiceXmlFolder = pasta.filePath(QStringLiteral("tomador"));
        tela->averbaCTe = [this](uint8_t tipo, double id) {
            averbacoes << QStringLiteral("%1 %2").arg(tipo).arg(id);
            if (respostasSeguro.empty()) {
                TXMLAverbacao r;
                r.tipoRetorno = TTipoRetorno::trNaoPossuiSeguradora;
                return r;
            }
            TXMLAverbacao r = respostasSeguro.front();
            respostasSeguro.erase(respostasSeguro.begin());
            return r;
        };
    }
    void TearDown() override
    {
        tela.reset();
        NativoTest::TearDown();
    }

    // Company 1's CT-e key (model 57, state 41).
    static QString ChaveCTe(int numero, int serie = 1)
    {
        return QStringLiteral("4126121234567800019957") + QString::number(serie).rightJustified(3, u'0') +
               QString::number(numero).rightJustified(9, u'0') + QStringLiteral("1000000010");
    }
    void CTe(int id, int numero, const QString& situacao, int serie = 1)
    {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, FECHADO, ESPECIE, "
                 "MODELO_DOCUMENTO_FISCAL, SERIE, NUMERO_DOCUMENTO, CHAVE_ACESSO, VERSAO_MODAL, "
                 "TIPO_AMBIENTE, "
                 "TIPO_CTE, TIPO_SERVICO, FORMA_EMISSAO, DATA_EMISSAO, CFOP, EMITENTE_CNPJ, "
                 "EMITENTE_RAZAO_SOCIAL, EMITENTE_UF, TOMADOR_PAPEL, VALOR_PRESTACAO_SERVICO_TOTAL, "
                 "CIDADE_INI_UF) VALUES (%1, 1, '%2', 1, 'CTE', '57', %3, %4, '%5', '3.00', 2, 0, 0, 1, "
                 "TRUNC(SYSDATE), 5353, '12345678000199', 'MATRIZ', 'PR', 0, 1500.5, 'PR')")
                 .arg(id)
                 .arg(situacao)
                 .arg(serie)
                 .arg(numero)
                 .arg(ChaveCTe(numero, serie)));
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
        QFile f(QDir(tela->spdCTe().takerXmlFolder()).filePath(chave + QString::fromLatin1(sufixo)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The CT-e tab of the window over the CT-e handed over, as the entry
    // opens it, with `acao` run while it shows (the listed CT-e ticked); the
    // dialogs it answers are scripted by `acao` on the script given.
    void NaAbaCTe(std::initializer_list<int> ids,
                  const std::function<void(TF_eDoc_Nativo&, ui::testing::DialogScript&)>& acao)
    {
        LimpaClausulaIn(15);
        for (int id : ids)
            InsereClausulaIn(15, rtl::Variant(id));
        ui::testing::DialogScript script;
        bool mostrada = false;
        script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
            mostrada = true;
            db::Query& lista = t.nucleo().Q_Cte();
            for (lista.First(); !lista.Eof(); lista.Next()) {
                lista.Edit();
                lista.FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(1));
                lista.Post();
            }
            acao(t, script);
            linhas = t.nucleo().log();
            return ui::mrOk;
        });
        tela->gerenciarCTe();
        EXPECT_TRUE(mostrada);
        EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    }
    void NaAbaCTe(std::initializer_list<int> ids, const std::function<void(TF_eDoc_Nativo&)>& acao)
    {
        NaAbaCTe(ids, [&](TF_eDoc_Nativo& t, ui::testing::DialogScript&) { acao(t); });
    }
    QStringList Log(const QColor& cor = QColor()) const
    {
        QStringList r;
        for (const TLinhaLogEdoc& l : linhas)
            if (!cor.isValid() || l.cor == cor)
                r << l.texto;
        return r;
    }
    const fakes::FakeSefaz::Request* Pedido(fakes::FakeSefaz::Operation op) const
    {
        for (const fakes::FakeSefaz::Request& p : sefaz.requests())
            if (p.path == QStringLiteral("/cte/autorizacao") && op == fakes::FakeSefaz::CteAuthorization)
                return &p;
            else if (p.path == QStringLiteral("/cte/evento") && op == fakes::FakeSefaz::CteCancel &&
                     p.body.contains(u"<eventoCancelamentoCTe"))
                return &p;
        return nullptr;
    }

    std::unique_ptr<TF_eDoc_Nativo> tela;
    QString pfx;
    std::vector<TLinhaLogEdoc> linhas;
    QStringList averbacoes;
    std::vector<TXMLAverbacao> respostasSeguro;
};
