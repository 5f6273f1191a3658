#pragma once

#include "platform/rtl/DateTime.h"

#include <QString>
#include <QStringList>

// The boleto title component the boleto form fills (gbBoleto): beneficiary,
// payer, guarantor, account and address objects with their start values,
// the barcode with its typeable line, and the PDF. The drawing itself is
// the boleto library's (platform/boleto).

enum TTipoInscricao { tiPessoaFisica, tiPessoaJuridica, tiOutro };
enum TAceiteDocumento { adSim, adNao };
enum TImprimeComprovante { aSim, aNao };
enum TEspecieDocumento { edRecibo, edDuplicataMercantil, edDuplicataMercantialIndicacao, edFatura };

// A text of fixed width: a longer value is cut to it.
template <int Largura> class TTextoFixo {
public:
    TTextoFixo& operator=(const QString& valor)
    {
        m_texto = valor.left(Largura);
        return *this;
    }
    const QString& Texto() const { return m_texto; }
    operator const QString&() const { return m_texto; }

private:
    QString m_texto;
};

struct TgbEndereco {
    QString Rua, Complemento, Bairro, Cidade;
    TTextoFixo<2> Estado;
    TTextoFixo<8> CEP;
};

struct TgbBanco {
    QString Codigo;
};

struct TgbContaBancaria {
    TgbBanco Banco;
    QString CodigoAgencia, DigitoAgencia, PostoAgencia, NumeroConta, DigitoConta;
    QString BancoCorrespondente, CodigoAgenciaCorrespondente, DigitoAgenciaCorrespondente;
    QString NumeroContaCorrespondente, DigitoContaCorrespondente;
    QString CIP, TipoConta, UsoBanco, TipoContrato, NumeroContrato, DigitoContrato, BoletoResponsabilidade;
    int ImprimirDigitoBoleto = 0;
    int NossoNumeroRegraPadrao = 0;
};

struct TgbPessoa {
    TTipoInscricao TipoInscricao = tiPessoaFisica;
    QString NumeroCPFCGC, Nome, RazaoSocial, EnderecoCedente;
    TgbEndereco Endereco;
    TgbContaBancaria ContaBancaria;
};

struct TgbCedente : TgbPessoa {
    QString CodigoConvenio, IdentificacaoEmpresa, CodigoEmpresaBanco, CodigoCedente, DigitoCodigoCedente;
    QString LinhaDigitavelRecibPagador;
    bool Cedente7posicoes = false;
};

// The barcode's 44 digits and the 47 digits of its typeable line.
struct TgbCobCodBar {
    QString Codigo;
    QString LinhaDigitavel;
};

class TgbTitulo {
public:
    QString LocalPagamento = QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    TgbCedente Cedente;
    TgbPessoa Sacado;
    TgbPessoa SacadoAvalista;
    QString NossoNumero, NumeroDocumento, Carteira, Parcela, DataJuliana;
    TAceiteDocumento AceiteDocumento = adNao;
    TImprimeComprovante ImprimeComprovanteEntrega = aNao;
    TEspecieDocumento EspecieDocumento = edRecibo;
    rtl::TDateTime DataProcessamento = 0, DataDocumento = 0, DataVencimento = 0, DataAbatimento = 0,
                   DataDesconto = 0;
    // Currency: four decimals (Moeda).
    double ValorDocumento = 0, ValorAbatimento = 0, ValorDesconto = 0, ValorMoraJuros = 0,
           DescontoAbatimento = 0;
    QStringList Instrucoes;
    int TipoIdentificadorBoleto = 4;
    int CobrancaRegistrada = 1;
    int GeraObsevacaoPadraoVariaveis = 0;

    // The bank's barcode and typeable line; a boleto::BoletoError when the
    // bank has no layout or a number does not fit.
    TgbCobCodBar GetCodigoBarra() const;

    // Operacao "X" writes the boleto as a PDF in the temporary folder without
    // printing or previewing it (the only operation the module uses; any
    // other is refused). Returns the file's path and fills Mensagens with the
    // instruction lines printed. Origem is the run's origin letter.
    QString GerarPDF(const QString& Operacao, const QString& Origem, QStringList& Mensagens) const;
};

// A value as the component's currency properties keep it: four decimals.
double Moeda(double Valor);
