#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The barcode pages of the payment-modality form, as rows: each bank's page
// for paying a third party's boleto and, at five banks, its page for bills
// and taxes with a collection barcode. The form builds and routes by these.

// When F3 in a barcode-type edit opens its lookup.
enum class TF3TipoCodBar { EditHabilitado, BotaoHabilitado, BotaoVisivel, Nunca };

struct TBoletoModalidade {
    int banco = 0;
    QString leiaute; // as TBancoModalidade::leiaute
    QString folha;   // the sheet of the bank's page control
    // The barcode and how it is read.
    QString codBar;
    QString layout;
    QString limpa;
    QStringList valida;         // the payment forms whose barcode is checked on exit
    bool validaContido = false; // the form is looked for inside valida's text
    bool bancoObrigatorio = false;
    bool apara = false; // the text is trimmed before Enter's tests
    // The bank that issued the boleto.
    QString bancoEdit;
    QString pesquisaBanco;
    QString rotuloBanco;
    bool f3BancoHabilitado = false; // F3 only while the bank edit is enabled
    bool bancoNaoEncontrado = false;
    // Its barcode type and field grid.
    QString tipo;
    QString pesquisaTipo;
    QString descricaoTipo;
    TF3TipoCodBar f3Tipo = TF3TipoCodBar::BotaoHabilitado;
    bool ignoraErroDescricao = true;
    QString campoValor;
    QString grade;
    // The reader's lamp and its label.
    QString led;
    QString rotuloLed;
    QString rotuloInicial;
};

// Where the focus goes after a typed-line block is refused.
enum class TFocoBloco { Bloco, CodBar, Bloco1 };

struct TTributoCodBarModalidade {
    int banco = 0;
    QString leiaute;
    QString folha;
    QString codBar;
    QStringList blocos; // four edits
    QString layout;
    QString vencimento;
    QString valor;
    QString pagamento;
    // Focus after a wrong length, block 1 missing, a wrong check digit.
    TFocoBloco focoTamanho = TFocoBloco::Bloco;
    TFocoBloco focoBloco1 = TFocoBloco::Bloco;
    TFocoBloco focoDigito = TFocoBloco::Bloco;
    QString limpaCodBar;
    QString limpaLinha;
    bool valorDocumento = false; // VALOR_DOCUMENTO takes the value too
    QString led;
    QString rotuloLed;
};

const QList<TBoletoModalidade>& BoletosModalidade();
const QList<TTributoCodBarModalidade>& TributosCodBarModalidade();
// The member of a paying bank and layout; nullptr when it has none.
const TBoletoModalidade* BoletoModalidade(int Banco, const QString& Leiaute);
const TTributoCodBarModalidade* TributoCodBarModalidade(int Banco, const QString& Leiaute);
// The edit that receives a reading of the serial reader for the paying bank,
// its payment form and layout; empty when the bank has none.
QString CampoLeitorCodBar(int Banco, const QString& Modalidade, const QString& Leiaute);
