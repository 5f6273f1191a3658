#pragma once

#include <QString>
#include <QStringList>

// The emission modes of the mode box and the service's status texts: pure
// rules, no widgets. Codes are the documents' emission forms (tpEmis):
// 1 Normal, 3 SCAN, 4 EPEC, 5 FS-DA, 6 SVC-AN, 7 SVC-RS, 8 SVC-SP.

struct TFormaEmissao {
    int codigo = 1;
    QString descricao = QStringLiteral("Normal");
    QString MotivoContingencia;
};

// The NF-e entries: Normal, FS-DA, the company's virtual contingency, EPEC.
QStringList modosNFe(const QString& svc);
QStringList modosCTe();
// The entry's text once marked disabled (the suffix is added once).
QString desabilitarItemModo(const QString& texto);
inline constexpr char16_t SufixoModoDesabilitado[] = u" (Desabilitado)";

// The NF-e mode of the box's chosen entry (position from 0, its text).
TFormaEmissao formaEmissaoSelecionada(int indice, const QString& texto);
TFormaEmissao formaEmissaoCTeSelecionada(int indice);
// The mode's name at the service: "FSDA", "SVCAN", "SVCRS"; others as they are.
QString nomeModoServicoNFe(const QString& descricao);

// The box position of a mode the service reports ("Normal" 0, "FSDA"/"FS" 1,
// "SVCAN"/"SVCRS" 2, "EPEC" 3); -1 leaves the box as it is.
int indiceModoServico(const QString& modo);

// An NF-e status reply read into its four texts.
struct TStatusServico {
    QString ambiente;
    QString modo;
    QString scan;
    QString sefaz;
};
TStatusServico validarStatus(const QString& retorno);

// A CT-e status reply: the mode's box position is -1 when the reply names
// none the box knows.
struct TStatusServicoCTe {
    QString ambiente;
    int indiceModo = -1;
    QString scan;
    QString sefaz;
};
TStatusServicoCTe validarStatusCTe(const QString& retorno);

// "CERTIFICADO VENCIDO EM" in the reply: the panel's text ("Atenção! " and
// the 43 characters from there) in `texto`.
bool verificarCertificadoVencido(const QString& retorno, QString& texto);

// The reasons of a ";"-separated text, trimmed, blank ones left out.
QStringList motivosContingencia(const QString& texto);

// The value of "Nome=Valor" among the reply's lines (the name in any case).
QString valorConfiguracaoServico(const QString& retorno, const QString& nome);
