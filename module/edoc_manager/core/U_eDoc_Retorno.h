#pragma once

#include "module/framework/U_RotinasGlobais_Retornos.h"

#include <QString>
#include <QStringView>

#include <functional>

// The document manager's reply texts: the consult line reader, the
// contingency rules of a send or resolve reply, the error replies and the
// cut of the XML the service wraps. No database, no network: the caller
// hands in the delimiter, the kind of document shown and the state texts.

struct TContextoRetorno {
    QString delimitador;
    bool abaMDFe = false; // fields 13 and 14 are the closing date and protocol
    bool abaCTe = false;  // the XML tail ends with "</cteProc>"
    bool abaNFSe = false; // the state text is the letter itself
    // The state text of a letter (KORDA_NFE.DESCRICAO_SITUACAO); empty when unset.
    std::function<QString(const QString& situacao)> descricaoSituacao;
};

// One reply line of a "consulta" call, fields in the positions of the
// standard field list (protocol, key, code, reason, situation, e-mail sent,
// recipients, cancellation date, authorisation date, number, series,
// cancellation protocol, then the XML or, for MDF-e, closing date and protocol).
TRetornoManager lerRetornoConsulta(QStringView linha, double id, const TContextoRetorno& contexto);

// The situation word of the service as a state letter, given the reason and
// whether the document is in EPEC contingency.
QString letraSituacao(const QString& situacao, const QString& descricaoRetorno, bool epec, bool abaMDFe);

// Whether the reply is the acceptance of a document registered in the
// contingency mode `modo` ("FS-DA", "CONTINGENCIA", "DPEC", "EPEC").
bool contingenciaAceita(const QString& modo, const QString& retorno);

// The advice appended to an EPEC document's 468 reason, then, for a reply
// the contingency mode accepted (contingenciaAceita), the processing state
// with the mode's code ("999" FS-DA and CONTINGENCIA, "124" DPEC and EPEC).
void aplicarRegrasContingencia(TRetornoManager& r, const QString& modo, bool aceita);

// The reply of a send or resolve as the document's state. With
// consultarPorChave the reply is not read: `consulta` (the consult by key of
// the kind shown) gives the state.
TRetornoManager
interpretarRetornoManager(int id, const QString& chave, const QString& retorno, const QString& modo,
                          bool consultarPorChave, const TContextoRetorno& contexto,
                          const std::function<TRetornoManager(const QString& chave, double id)>& consulta);

// Raises "<kind> <message>" when the reply (any case) holds "EXCEPTION";
// the kind is the text between the first and the second delimiter.
void validaException(const QString& retorno, const QString& delimitador);
bool validaExceptionSemRetornarExcecao(const QString& retorno);
// The service's answer to a mode change: the text after its first delimiter, trimmed.
QString textoValidarModo(const QString& retorno, const QString& delimitador);
// The message of a cancellation reply: what follows its second delimiter,
// or the whole reply when it has fewer.
QString textoRetornoCancelamento(const QString& retorno, const QString& delimitador);

// The XML the service wraps in "<![CDATA[...]]>": the first 9 characters
// dropped and the text cut after the closing tag. Without the closing tag
// there is no document: the result is empty.
QString extrairXMLProc(QStringView texto, QStringView tagFinal);
