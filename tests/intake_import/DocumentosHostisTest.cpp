// Supplier documents that no issuer's software writes, stored on the intake
// tab and taken to "Gerar Nota Entrada" as the clerk does: each is refused
// with the tag (and the item) that is wrong, no form opens, nothing is
// stored, and pressing again after the refusal behaves as the first press.

#include "ImportacaoFixture.h"

#include <QFile>
#include <QToolButton>

namespace {

const QString kChaveHostil = u"35251122222222000122550010000123451000012345"_s;

QString Arquivo(const char* nome)
{
    QFile f(QStringLiteral(KORDA_HOSTIS_DIR "/") + QString::fromUtf8(nome));
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing " << nome;
    return QString::fromUtf8(f.readAll());
}

class DocumentosHostisTest : public ImportacaoTest {
protected:
    // Rows the document could have left, over every table the save writes.
    QString Gravados()
    {
        return scalar(u"SELECT (SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA) || '/' || "
                      u"(SELECT COUNT(*) FROM KORDA_MAT.ITEM_ENTRADA) || '/' || "
                      u"(SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR) FROM DUAL"_s);
    }

    // Presses "Gerar Nota Entrada" on the stored document and returns the
    // log of the press; `formulario` says whether the mapping form is to open
    // (an unexpected one fails the test).
    QString Gera(bool formulario)
    {
        Seleciona({kChaveHostil});
        ui::testing::DialogScript script;
        bool aberto = false;
        if (formulario)
            script.expectForm<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(
                [&](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&) {
                    aberto = true;
                    return ui::mrCancel;
                });
        imp->b_importa_nota->click();
        EXPECT_EQ(aberto, formulario);
        EXPECT_EQ(script.forms().size(), formulario ? 1 : 0);
        return Log();
    }
};

TEST_F(DocumentosHostisTest, CadaDocumentoHostilERecusadoComATagEOItem)
{
    const struct {
        const char* arquivo;
        QString recusa;
    } casos[] = {
        {"input-icms-cst-10digits.xml", u"Valor inválido na tag CST do item 1: 9999999999"_s},
        {"input-icms-csosn-11digits.xml", u"Valor inválido na tag CSOSN do item 1: 99999999999"_s},
        {"input-icms-orig-elementchild.xml", u"Valor inválido na tag orig do item 1: 99999999999999999999"_s},
        {"input-qcom-elementchild-1e19.xml", u"Valor inválido na tag qCom do item 1: 1.23e19"_s},
        {"input-qcom-elementchild-neg.xml", u"Valor inválido na tag qCom do item 1: -2.0000"_s},
        {"input-vprod-elementchild-1e308.xml", u"Valor inválido na tag vProd do item 1: 1e308"_s},
        {"input-vprod-elementchild-neg.xml", u"Valor inválido na tag vProd do item 1: -100.00"_s},
        {"input-vprod-elementchild-comma.xml", u"Valor inválido na tag vProd do item 1: 12,50"_s},
        {"input-pesob-1e308.xml", u"Valor inválido na tag pesoL: 1e308"_s},
        {"input-pesob-negative.xml", u"Valor inválido na tag pesoL: -4.000"_s},
        {"input-pesob-20digits.xml", u"Valor inválido na tag pesoL: 12,5"_s},
        {"input-dvenc-garbage.xml", u"Valor inválido na tag dVenc: 2026-13-45"_s},
    };
    Retorno(1, kChaveHostil);
    const QString antes = Gravados();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        exec(u"DELETE FROM KORDA_FIS.MDE_XMLNFE"_s);
        Xml(1, kChaveHostil, Arquivo(c.arquivo));
        const QString esperado = u"Consultando situação da NFe na Sefaz.\nErro ao importar XML: "_s +
                                 c.recusa + u" - Chave de Acesso: "_s + kChaveHostil;
        for (int vez = 1; vez <= 2; ++vez) {
            EXPECT_EQ(Gera(false).toStdString(), esperado.toStdString()) << "press " << vez;
            EXPECT_EQ(Gravados(), antes);
        }
    }
    // The same key with the document its issuer wrote goes on to the form.
    exec(u"DELETE FROM KORDA_FIS.MDE_XMLNFE"_s);
    Xml(1, kChaveHostil,
        NFeComChave(kChaveHostil, scalar(u"SELECT CGC FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"_s)));
    EXPECT_EQ(Gera(true).toStdString(), "");
    EXPECT_EQ(errors, QStringList());
}

} // namespace
