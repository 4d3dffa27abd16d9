#include "../apoyo/Ficheros.h"
#include "../apoyo/PostgresPrivado.h"
#include "../apoyo/ProgramaLector.h"
#include "ImpresionSimulada.h"
#include "ImpresionesReales.h"
#include "lectura/SalidaLectura.h"
#include "registro/DestinoRegistro.h"
#include "registro/EstadoRegistro.h"
#include "registro/Registro.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <latch>
#include <numeric>
#include <thread>

namespace {

// Da un registro nuevo y vacío (un fichero SQLite o una base PostgreSQL).
using NuevoRegistro = std::function<QString()>;

const QDateTime kMomento(QDate(2026, 12, 8), QTime(10, 0));

// Las páginas de un lote tal como salen de leer un fichero: una tras otra en él.
QVector<PaginaLeida> enFichero(QVector<PaginaLeida> paginas, const QString& fichero) {
    for (qsizetype i = 0; i < paginas.size(); ++i) paginas[i].origen = {fichero, int(i + 1)};
    return paginas;
}

std::unique_ptr<Registro> abrir(const QString& destino) {
    auto r = Registro::abrir(destino);
    EXPECT_TRUE(r.ok()) << r.mensaje().toStdString();
    return r ? std::move(r.valor()) : nullptr;
}

// Sin huellas, cada fichero se conoce solo por su ruta.
AnotacionRegistro anotar(const QString& destino, const QVector<PaginaLeida>& paginas,
                         const QHash<QString, QString>& huellas = {}) {
    const auto r = abrir(destino);
    if (!r) return {};
    const auto a = r->anotar(paginas, huellas, kMomento);
    EXPECT_TRUE(a.ok()) << a.mensaje().toStdString();
    return a ? a.valor() : AnotacionRegistro{};
}

ResultadoDe<QString> resolver(const QString& destino, const QString& fichero, int pagina,
                              const QString& por, const QString& huella = {}) {
    const auto r = abrir(destino);
    if (!r) return Resultado::fallo("no se abre");
    return r->resolver(fichero, pagina, huella, por, kMomento, "puesto-3");
}

QByteArray bytesExportados(const QVector<SolicitudLeida>& solicitudes) {
    QByteArray b;
    for (const SolicitudLeida& s : solicitudes)
        b += nombreJson(s).toUtf8() + '\n' + jsonSolicitud(s);
    return b + csvPlazas(solicitudes);
}

// Lo que dirían «estado» y «exportar» en este momento.
struct Foto {
    QString resumen;
    bool correcto = false;
    QStringList exportadas;  // "fecha hora, N Vacantes" de cada solicitud exportada
    QByteArray exportado;
    bool operator==(const Foto&) const = default;
};

Foto foto(const QString& destino) {
    const auto r = abrir(destino);
    if (!r) return {};
    const auto paginas = r->paginas();
    EXPECT_TRUE(paginas.ok()) << paginas.mensaje().toStdString();
    if (!paginas) return {};
    const InformeRegistro informe = comprobarRegistro(paginas.valor());
    Foto f{resumenRegistro(informe), informe.todoCorrecto(), {}, {}};
    const QVector<SolicitudLeida> exportar = informe.paraExportar();
    for (const SolicitudLeida& s : exportar)
        f.exportadas.append(
            QString("%1 %2, %3 Vacantes").arg(s.fecha, s.hora).arg(s.vacantes.size()));
    f.exportado = bytesExportados(exportar);
    return f;
}

ImpresionSimulada otroSolicitante() {
    ImpresionSimulada b;
    b.dni = "87654321X";
    b.cuerpo = "45";
    b.grupo = "B";
    b.vacantes = 12;
    b.resultas = 0;
    return b;
}

// Las páginas de dos impresiones, barajadas, en tres lecturas: la página 6 de la primera llega
// sola en la tercera. Lo anotado da lo mismo que una sola lectura de todo.
void tresLecturasCompletanDosSolicitudes(const NuevoRegistro& nuevo) {
    const QString d = nuevo();
    QVector<PaginaLeida> primera = ImpresionSimulada().paginas();
    const PaginaLeida tardia = primera.takeAt(indicePagina(primera, 6));
    // La primera lectura lleva la primera página de Resultas y no la del solicitante: las dos
    // primeras dejan a medias la solicitud, y se sabe.
    const PaginaLeida solicitante = primera.takeFirst();
    const PaginaLeida resultas = primera.takeAt(indicePagina(primera, 8));
    QVector<PaginaLeida> resto = primera + otroSolicitante().paginas();
    std::shuffle(resto.begin(), resto.end(), QRandomGenerator(31));
    resto.prepend(resultas);
    resto.append(solicitante);
    const qsizetype mitad = resto.size() / 2;
    const QVector<PaginaLeida> lotes[] = {enFichero(resto.mid(0, mitad), "lote1.pdf"),
                                          enFichero(resto.mid(mitad), "lote2.pdf"),
                                          enFichero({tardia}, "lote3.pdf")};
    for (int i = 0; i < 3; ++i) {
        anotar(d, lotes[i]);
        const Foto f = foto(d);
        EXPECT_EQ(f.correcto, i == 2) << i << f.resumen.toStdString();
        if (i == 1) {
            EXPECT_TRUE(f.resumen.contains("falta la página 6 de Vacantes (plazas 41 a 71)"))
                << f.resumen.toStdString();
        }
    }
    const InformeLote deUnaVez = comprobarLote(lotes[0] + lotes[1] + lotes[2]);
    ASSERT_TRUE(deUnaVez.todoCorrecto());
    EXPECT_EQ(foto(d).exportado, bytesExportados(deUnaVez.solicitudes));
}

// Leer otra vez lo mismo no cambia nada; cada reimpresión se guarda aparte y vale la última
// completa; un código ilegible se queda hasta que ese fichero se lee bien.
void releerNoCambiaNadaYCadaImpresionVaAparte(const NuevoRegistro& nuevo) {
    const QString d = nuevo();
    const ImpresionSimulada martes;
    const auto lote = enFichero(martes.paginas(), "martes.pdf");
    anotar(d, lote);
    const Foto antes = foto(d);
    EXPECT_TRUE(antes.correcto) << antes.resumen.toStdString();
    const AnotacionRegistro otraVez = anotar(d, lote);
    EXPECT_EQ(otraVez.codigosNuevos, 0);
    EXPECT_EQ(otraVez.codigosYaEstaban, 6);  // solicitante, 3 de Vacantes y 2 de Resultas
    EXPECT_EQ(foto(d), antes);
    // Releído con solo su primera hoja, los códigos de las demás siguen leídos en las páginas
    // donde se leyeron: la solicitud sigue completa y se exporta igual.
    anotar(d, lote.mid(0, 1));
    const Foto releido = foto(d);
    EXPECT_TRUE(releido.correcto) << releido.resumen.toStdString();
    EXPECT_EQ(releido.exportado, antes.exportado);
    anotar(d, lote);
    EXPECT_EQ(foto(d), antes);

    ImpresionSimulada reimpresa = martes;
    reimpresa.hora = "12:30:00";
    reimpresa.vacantes = 20;
    ImpresionSimulada aMedias = martes;
    aMedias.fecha = "09/12/2026";
    QVector<PaginaLeida> sinLa8 = aMedias.paginas();
    sinLa8.remove(indicePagina(sinLa8, 8));
    // La última va por fecha y hora, no por el texto de la fecha: el 2 de enero va tras diciembre.
    ImpresionSimulada anoNuevo = martes;
    anoNuevo.fecha = "02/01/2027";
    anoNuevo.hora = "08:00:00";
    anoNuevo.vacantes = 25;
    PaginaLeida ilegible;
    ilegible.estado = EstadoPagina::Ilegible;
    PaginaLeida yaLegible;  // la misma hoja escaneada otra vez: la de cursos, sin código
    const QHash<QString, QString> primerEscaneo{{"viernes.pdf", "f1"}},
        segundo{{"viernes.pdf", "f2"}};
    const struct {
        const char* que;
        QVector<PaginaLeida> lote;
        QHash<QString, QString> huellas;
        bool resolver;  // antes de mirar, la hoja ilegible se da por sustituida por la nueva
        bool correcto;
        QString exportada, enElResumen;
    } pasos[] = {
        {"reimpresión: vale la última",
         enFichero(reimpresa.paginas(), "miercoles.pdf"),
         {},
         false,
         true,
         "07/12/2026 12:30:00, 20 Vacantes",
         "impresión anterior, guardada aparte: la sustituye la del 07/12/2026 a las 12:30:00"},
        {"código ilegible", enFichero({ilegible}, "viernes.pdf"), primerEscaneo, false, false,
         "07/12/2026 12:30:00, 20 Vacantes", "código ilegible en fichero viernes.pdf, página 1"},
        {"otros bytes en el mismo fichero: la hoja ilegible sigue sin resolver",
         enFichero({yaLegible}, "viernes.pdf"), segundo, false, false,
         "07/12/2026 12:30:00, 20 Vacantes",
         "código ilegible en fichero viernes.pdf (huella f1), página 1"},
        {"los mismos bytes otra vez no cambian nada", enFichero({yaLegible}, "viernes.pdf"),
         primerEscaneo, false, false, "07/12/2026 12:30:00, 20 Vacantes",
         "puede faltarle alguna página: no se ha podido leer fichero viernes.pdf (huella f1)"},
        {"resuelta: sustituida por el nuevo escaneo",
         {},
         {},
         true,
         true,
         "07/12/2026 12:30:00, 20 Vacantes",
         "es la última de las 2 impresiones"},
        {"otra impresión, incompleta: se exporta la última completa",
         enFichero(sinLa8, "jueves.pdf"),
         {},
         false,
         false,
         "07/12/2026 12:30:00, 20 Vacantes",
         "es la última de las 3 impresiones"},
        {"la del año siguiente",
         enFichero(anoNuevo.paginas(), "enero.pdf"),
         {},
         false,
         true,
         "02/01/2027 08:00:00, 25 Vacantes",
         "es la última de las 4 impresiones"},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.que);
        if (!p.lote.isEmpty()) anotar(d, p.lote, p.huellas);
        if (p.resolver) {
            const auto r = resolver(d, "viernes.pdf", 1, "viernes.pdf");
            ASSERT_TRUE(r.ok()) << r.mensaje().toStdString();
        }
        const Foto f = foto(d);
        EXPECT_EQ(f.correcto, p.correcto) << f.resumen.toStdString();
        EXPECT_EQ(f.exportadas, QStringList{p.exportada});
        EXPECT_TRUE(f.resumen.contains(p.enElResumen)) << f.resumen.toStdString();
        // Mientras hay una hoja sin resolver, nada se exporta como completo.
        if (f.resumen.contains("código ilegible")) {
            EXPECT_FALSE(f.exportado.contains("\"completa\": true"));
        }
    }
}

// Una lectura que se corta a mitad de la escritura (el proceso muere) no deja nada suyo.
void unCorteAMitadNoDejaNadaDeEsaLectura(const NuevoRegistro& nuevo) {
    const QString d = nuevo();
    QVector<PaginaLeida> primera = ImpresionSimulada().paginas();
    const PaginaLeida tardia = primera.takeAt(indicePagina(primera, 6));
    anotar(d, enFichero(primera, "lote1.pdf"));
    const Foto antes = foto(d);
    const auto lote2 =
        enFichero(QVector<PaginaLeida>{tardia} + otroSolicitante().paginas(), "lote2.pdf");
    const pid_t hijo = fork();
    if (hijo == 0) {
        auto r = Registro::abrir(d);
        if (r)
            r.valor()->anotar(lote2, {}, kMomento, [](int hechas, int total) {
                if (2 * hechas >= total) _exit(9);
            });
        _exit(0);
    }
    int estado = 0;
    ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 9)
        << "la lectura no llegó a cortarse a mitad de la escritura";
    EXPECT_EQ(foto(d), antes);
    anotar(d, lote2);
    EXPECT_TRUE(foto(d).correcto);
}

// Dos puestos anotan a la vez lotes que comparten casi todo: nada se pierde, cada código queda
// una sola vez y se sabe dónde se ha leído cada vez.
void dosPuestosALaVezNoPierdenNiRepitenNada(const NuevoRegistro& nuevo) {
    const QString d = nuevo();
    QVector<PaginaLeida> comunes, propias[2];
    for (int i = 0; i < 16; ++i) {
        ImpresionSimulada s;
        s.dni = QString("%1Z").arg(20000000 + i);
        (i < 12 ? comunes : propias[i % 2]) += s.paginas();
    }
    auto codigos = [](const QVector<PaginaLeida>& p) {
        return std::accumulate(
            p.begin(), p.end(), qsizetype(0),
            [](qsizetype n, const PaginaLeida& x) { return n + x.codigos.size(); });
    };
    std::latch aLaVez(2);
    ResultadoDe<AnotacionRegistro> hechos[2] = {Resultado::fallo("sin hacer"),
                                                Resultado::fallo("sin hacer")};
    auto puesto = [&](int k) {
        auto r = Registro::abrir(d);
        aLaVez.arrive_and_wait();
        if (!r) {
            hechos[k] = r.estado();
            return;
        }
        QVector<PaginaLeida> lote = comunes;
        if (k == 1) std::reverse(lote.begin(), lote.end());
        hechos[k] = r.valor()->anotar(enFichero(lote + propias[k], QString("puesto%1.pdf").arg(k)),
                                      {}, kMomento);
    };
    std::thread uno(puesto, 0), dos(puesto, 1);
    uno.join();
    dos.join();
    for (const auto& h : hechos) ASSERT_TRUE(h.ok()) << h.mensaje().toStdString();
    EXPECT_EQ(hechos[0].valor().codigosNuevos + hechos[1].valor().codigosNuevos,
              codigos(comunes) + codigos(propias[0]) + codigos(propias[1]));
    EXPECT_EQ(hechos[0].valor().codigosYaEstaban + hechos[1].valor().codigosYaEstaban,
              codigos(comunes));
    const auto paginas = abrir(d)->paginas();
    ASSERT_TRUE(paginas.ok());
    QSet<QByteArray> distintos;
    qsizetype leidos = 0;
    for (const PaginaLeida& p : paginas.valor())
        for (const QByteArray& c : p.codigos) {
            distintos.insert(c);
            ++leidos;
        }
    // Cada código una vez; los comunes, leídos en los dos ficheros (páginas repetidas).
    EXPECT_EQ(distintos.size(), codigos(comunes) + codigos(propias[0]) + codigos(propias[1]));
    EXPECT_EQ(leidos, distintos.size() + codigos(comunes));
}

// Una hoja con varios códigos los da por huella, aunque se anotaran en otro orden.
void variosCodigosEnUnaPaginaVanPorHuella(const NuevoRegistro& nuevo) {
    const QString d = nuevo();
    QVector<QByteArray> codigos;
    for (const PaginaLeida& p : ImpresionSimulada().paginas())
        if (!p.codigos.isEmpty()) codigos += p.codigos.first();
    auto huella = [](const QByteArray& b) {
        return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
    };
    std::sort(codigos.begin(), codigos.end(),
              [&](const QByteArray& a, const QByteArray& b) { return huella(a) < huella(b); });
    PaginaLeida hoja;
    hoja.origen = {"hoja.png", 1};
    hoja.estado = EstadoPagina::ConCodigos;
    // Primero el de la huella mayor; luego, releído el fichero, todos: en la tabla, ese queda
    // delante de los demás.
    hoja.codigos = {codigos.last()};
    anotar(d, {hoja});
    hoja.codigos = codigos;
    anotar(d, {hoja});
    const auto paginas = abrir(d)->paginas();
    ASSERT_TRUE(paginas.ok()) << paginas.mensaje().toStdString();
    ASSERT_EQ(paginas.valor().size(), 1);
    QByteArrayList leidas, esperadas;
    for (const QByteArray& c : paginas.valor().first().codigos) leidas += huella(c);
    for (const QByteArray& c : codigos) esperadas += huella(c);
    EXPECT_EQ(leidas.join(' ').toStdString(), esperadas.join(' ').toStdString());
}

// Órdenes SQL dadas a mano en el registro, como las daría otra herramienta; `valor`, si se da,
// va en cada «?».
void aMano(const QString& d, const QStringList& ordenes, const QString& valor = {}) {
    const auto destino = interpretarDestinoRegistro(d);
    ASSERT_TRUE(destino.ok()) << destino.mensaje().toStdString();
    const DestinoRegistro& v = destino.valor();
    {
        QSqlDatabase bd = QSqlDatabase::addDatabase(v.controlador, "a mano");
        bd.setDatabaseName(v.base);
        bd.setHostName(v.servidor);
        bd.setUserName(v.usuario);
        bd.setPassword(v.clave);
        bd.setPort(v.puerto);
        bd.setConnectOptions(v.opciones);
        ASSERT_TRUE(bd.open()) << bd.lastError().text().toStdString();
        QSqlQuery q(bd);
        for (const QString& orden : ordenes) {
            bool hecha = false;
            if (valor.isNull()) {
                hecha = q.exec(orden);
            } else {
                q.prepare(orden);
                q.addBindValue(valor);
                hecha = q.exec();
            }
            ASSERT_TRUE(hecha) << orden.toStdString() << q.lastError().text().toStdString();
        }
    }
    QSqlDatabase::removeDatabase("a mano");
}

// Un registro tocado por otra herramienta: un base64 con saltos de línea se lee igual; una
// página en un estado que el lector no conoce se dice, con su estado y dónde está; un valor
// enorme no se lee entero (una causa se corta, un código no puede ser de una solicitud).
void unRegistroTocadoAManoSeLeeIgualODiceQueNo(const NuevoRegistro& nuevo) {
    const QString d = nuevo();
    anotar(d, enFichero(ImpresionSimulada().paginas(), "lunes.pdf"));
    const Foto antes = foto(d);
    ASSERT_TRUE(antes.correcto) << antes.resumen.toStdString();
    // Cuatro caracteres de más (el largo sigue siendo múltiplo de 4) o uno solo.
    aMano(d, {"UPDATE lector_codigos SET codigo = SUBSTR(codigo, 1, 40) || '\r\n\r\n' || "
              "SUBSTR(codigo, 41) WHERE pagina % 2 = 0",
              "UPDATE lector_codigos SET codigo = SUBSTR(codigo, 1, 40) || '\n' || "
              "SUBSTR(codigo, 41) WHERE pagina % 2 = 1"});
    EXPECT_EQ(foto(d), antes);

    const QString enorme(8'000'000, u'x');
    aMano(d, {"UPDATE lector_hojas SET estado = 'fallo', detalle = ? WHERE pagina = 3"}, enorme);
    auto contenido = abrir(d)->contenido();
    ASSERT_TRUE(contenido.ok()) << contenido.mensaje().toStdString();
    ASSERT_EQ(contenido.valor().sinResolver.size(), 1);
    EXPECT_LE(contenido.valor().sinResolver[0].que.size(), 1000);
    for (const PaginaLeida& p : contenido.valor().paginas) EXPECT_LE(p.detalle.size(), 1000);
    aMano(d, {"UPDATE lector_codigos SET codigo = ? WHERE pagina = 1"}, enorme);
    contenido = abrir(d)->contenido();
    ASSERT_FALSE(contenido.ok());
    EXPECT_EQ(contenido.mensaje(), QString("El registro «%1» tiene un código demasiado largo para "
                                           "ser de una solicitud: fichero lunes.pdf, página 1.")
                                       .arg(abrir(d)->destino().descripcion));

    aMano(d, {"UPDATE lector_hojas SET estado = 'rota' WHERE pagina = 2"});
    const auto paginas = abrir(d)->paginas();
    ASSERT_FALSE(paginas.ok());
    EXPECT_EQ(paginas.mensaje(),
              QString("El registro «%1» tiene una página en un estado desconocido («rota»): "
                      "fichero lunes.pdf, página 2.")
                  .arg(abrir(d)->destino().descripcion));
}

// Una hoja ilegible o que no se abre deja incompletas las solicitudes hasta que el operador la
// resuelve; la orden que la resuelve sale en el estado, con la huella solo si hace falta.
void cadaHojaSinResolverSeResuelveConSuOrden(const NuevoRegistro& nuevo) {
    const QString d = nuevo();
    anotar(d, enFichero(ImpresionSimulada().paginas(), "lunes.pdf"));
    PaginaLeida ilegible, rota;
    ilegible.estado = EstadoPagina::Ilegible;
    rota.estado = EstadoPagina::Fallo;
    rota.detalle = "la imagen está dañada o incompleta";
    // Dos escáneres que llaman igual a sus ficheros: los dos con la hoja 1 ilegible.
    anotar(d, enFichero({ilegible}, "scan.png"), {{"scan.png", "aaaa1111"}});
    anotar(d, enFichero({ilegible, rota}, "scan.png"), {{"scan.png", "bbbb2222"}});
    const auto contenido = abrir(d)->contenido();
    ASSERT_TRUE(contenido.ok()) << contenido.mensaje().toStdString();
    QStringList sinResolver;
    for (const HojaSinResolver& h : contenido.valor().sinResolver)
        sinResolver.append(
            QString("%1 %2 %3 %4").arg(h.fichero).arg(h.pagina).arg(h.huella, h.que));
    EXPECT_EQ(sinResolver, QStringList({"scan.png 1 aaaa1111 código ilegible",
                                        "scan.png 1 bbbb2222 código ilegible",
                                        "scan.png 2  la imagen está dañada o incompleta"}));
    const InformeRegistro informe = comprobarRegistro(contenido.valor());
    ASSERT_EQ(informe.lote.solicitudes.size(), 1);
    EXPECT_FALSE(informe.lote.solicitudes[0].completa());
    EXPECT_FALSE(informe.todoCorrecto());
    const QString ordenes = hojasSinResolver(informe, "oficina.sqlite");
    for (const char* orden :
         {"  - fichero scan.png, página 1 (código ilegible): movilant-lector "
          "resolver --registro oficina.sqlite scan.png 1 --huella aaaa1111 --por "
          "NUEVO|--descartada\n",
          "  - fichero scan.png, página 2 (la imagen está dañada o incompleta): movilant-lector "
          "resolver --registro oficina.sqlite scan.png 2 --por NUEVO|--descartada\n"})
        EXPECT_TRUE(ordenes.contains(QString::fromUtf8(orden))) << ordenes.toStdString();

    const QString hecha = QString(
                              "Resuelta en el registro %1 la hoja del fichero scan.png, "
                              "página 1: descartada (el 08/12/2026 a las 10:00:00, en el "
                              "puesto puesto-3).\n")
                              .arg(abrir(d)->destino().descripcion);
    const struct {
        QString fichero;
        int pagina;
        QString por, huella, mensaje;
    } pasos[] = {
        {"scan.png", 1, "", "",
         "En el fichero scan.png, página 1 se han leído varios ficheros con esa hoja sin "
         "resolver: diga cuál con --huella (aaaa1111, bbbb2222)."},
        {"scan.png", 1, "noexiste.png", "aaaa",
         "El fichero noexiste.png no está en el registro: léalo antes con --registro."},
        {"otro.png", 1, "", "",
         "En el registro no hay ninguna hoja del fichero otro.png, página 1."},
        {"scan.png", 1, "", "aaaa", hecha},
        {"scan.png", 1, "", "aaaa",
         "La hoja del fichero scan.png, página 1 ya está resuelta en el registro."},
        {"scan.png", 1, "lunes.pdf", "", ""},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.mensaje.toStdString());
        const auto r = resolver(d, p.fichero, p.pagina, p.por, p.huella);
        EXPECT_EQ(r ? r.valor() : r.mensaje(), p.mensaje.isEmpty() && r ? r.valor() : p.mensaje);
        EXPECT_FALSE(foto(d).correcto);
    }
    // La última: el fichero entero que no se abre (su hoja 2) se descarta.
    ASSERT_TRUE(resolver(d, "scan.png", 2, "").ok());
    const Foto f = foto(d);
    EXPECT_TRUE(f.correcto) << f.resumen.toStdString();
    EXPECT_TRUE(abrir(d)->contenido().valor().sinResolver.isEmpty());
}

// La misma hoja escaneada dos veces (otros bytes) es una página repetida, en el registro como en
// una lectura de todo; descartar la copia la arregla.
void unaPaginaRepetidaSeDiceComoEnUnLote(const NuevoRegistro& nuevo) {
    const QString d = nuevo();
    const QVector<PaginaLeida> martes = enFichero(ImpresionSimulada().paginas(), "martes.pdf");
    const auto copia = enFichero({martes[indicePagina(martes, 6)]}, "copia.png");
    anotar(d, martes);
    anotar(d, copia);
    const Foto f = foto(d);
    const InformeLote deUnaVez = comprobarLote(martes + copia);
    ASSERT_EQ(deUnaVez.solicitudes.size(), 1);
    EXPECT_FALSE(deUnaVez.todoCorrecto());
    EXPECT_EQ(f.correcto, deUnaVez.todoCorrecto());
    for (const QString& que : {resumenLote(deUnaVez), f.resumen})
        EXPECT_TRUE(que.contains("página 6 repetida")) << que.toStdString();
    ASSERT_TRUE(resolver(d, "copia.png", 1, "").ok());
    EXPECT_TRUE(foto(d).correcto);
}

// Un registro de la versión anterior (cada página por su ruta) se consulta sin tocarlo y se pasa
// a la nueva al escribir en él; lo que decía sigue igual.
void unRegistroDeLaVersionAnteriorSeLeeYSePasa(const NuevoRegistro& nuevo) {
    const QString d = nuevo();
    QVector<PaginaLeida> lote = enFichero(ImpresionSimulada().paginas(), "lunes.pdf");
    PaginaLeida ilegible;
    ilegible.estado = EstadoPagina::Ilegible;
    lote += enFichero({ilegible}, "viernes.pdf");
    QStringList ordenes = {
        "CREATE TABLE lector_version (version INTEGER PRIMARY KEY)",
        "CREATE TABLE lector_paginas (fichero TEXT NOT NULL, pagina INTEGER NOT NULL, estado TEXT "
        "NOT NULL, detalle TEXT NOT NULL, lectura TEXT NOT NULL, PRIMARY KEY (fichero, pagina))",
        "CREATE TABLE lector_codigos (huella TEXT PRIMARY KEY, codigo TEXT NOT NULL, texto TEXT "
        "NOT NULL, fichero TEXT NOT NULL, pagina INTEGER NOT NULL, lectura TEXT NOT NULL)",
        "INSERT INTO lector_version (version) VALUES (1)"};
    for (const PaginaLeida& p : lote) {
        ordenes += QString("INSERT INTO lector_paginas VALUES ('%1', %2, '%3', '', 'ayer')")
                       .arg(p.origen.fichero)
                       .arg(p.origen.pagina)
                       .arg(p.codigos.isEmpty()
                                ? (p.estado == EstadoPagina::Ilegible ? "ilegible" : "sin-codigo")
                                : "con-codigos");
        for (const QByteArray& c : p.codigos)
            ordenes += QString(
                           "INSERT INTO lector_codigos VALUES ('%1', '%2', '', '%3', %4, "
                           "'ayer')")
                           .arg(QCryptographicHash::hash(c, QCryptographicHash::Sha256).toHex(),
                                c.toBase64(), p.origen.fichero)
                           .arg(p.origen.pagina);
    }
    ASSERT_NO_FATAL_FAILURE(aMano(d, ordenes));

    auto soloLeer = Registro::abrir(d, Registro::Apertura::SoloLectura);
    ASSERT_TRUE(soloLeer.ok()) << soloLeer.mensaje().toStdString();
    const auto antes = soloLeer.valor()->contenido();
    soloLeer = Resultado::fallo("cerrado");
    ASSERT_TRUE(antes.ok()) << antes.mensaje().toStdString();
    ASSERT_EQ(antes.valor().sinResolver.size(), 1);
    EXPECT_EQ(antes.valor().sinResolver[0].fichero, "viernes.pdf");
    const QString resumen = resumenRegistro(comprobarRegistro(antes.valor()));
    EXPECT_EQ(resumen, resumenRegistro(comprobarRegistro(lote)));
    EXPECT_TRUE(resumen.contains("puede faltarle alguna página")) << resumen.toStdString();
    // Sin tocar: la tabla de la versión anterior sigue ahí.
    ASSERT_NO_FATAL_FAILURE(aMano(d, {"SELECT COUNT(*) FROM lector_paginas"}));

    const Foto pasado = foto(d);  // se abre para escribir: se pasa a la versión nueva
    EXPECT_EQ(pasado.resumen, resumen);
    EXPECT_EQ(anotar(d, lote.mid(0, 1)).codigosYaEstaban, 1);
    ASSERT_TRUE(resolver(d, "viernes.pdf", 1, "").ok());
    EXPECT_TRUE(foto(d).correcto) << foto(d).resumen.toStdString();
}

const std::pair<const char*, void (*)(const NuevoRegistro&)> kCasos[] = {
    {"tocado a mano", unRegistroTocadoAManoSeLeeIgualODiceQueNo},
    {"tres lecturas", tresLecturasCompletanDosSolicitudes},
    {"releer y reimpresiones", releerNoCambiaNadaYCadaImpresionVaAparte},
    {"corte", unCorteAMitadNoDejaNadaDeEsaLectura},
    {"dos puestos", dosPuestosALaVezNoPierdenNiRepitenNada},
    {"varios códigos en una página", variosCodigosEnUnaPaginaVanPorHuella},
    {"hojas sin resolver", cadaHojaSinResolverSeResuelveConSuOrden},
    {"página repetida", unaPaginaRepetidaSeDiceComoEnUnLote},
    {"versión anterior", unRegistroDeLaVersionAnteriorSeLeeYSePasa},
};

TEST(RegistroSqlite, LecturasReimpresionesCortesYPuestosALaVez) {
    QTemporaryDir tmp;
    int n = 0;
    const NuevoRegistro nuevo = [&] { return tmp.filePath(QString("r%1.sqlite").arg(++n)); };
    for (const auto& [que, caso] : kCasos) {
        SCOPED_TRACE(que);
        caso(nuevo);
    }
}

// «estado» y «exportar» abren el registro sin escribir: un fichero vacío u otra base SQLite
// dada por error no son un registro y se quedan como estaban; en uno de verdad no se escribe.
TEST(RegistroSqlite, QuienSoloConsultaNoEscribeNiTomaOtraBasePorUnRegistro) {
    QTemporaryDir tmp;
    const QString vacio = tmp.filePath("vacio.sqlite"), otra = tmp.filePath("otra.sqlite");
    ASSERT_TRUE(QFile(vacio).open(QIODevice::WriteOnly));
    {
        QSqlDatabase bd = QSqlDatabase::addDatabase("QSQLITE", "otra");
        bd.setDatabaseName(otra);
        ASSERT_TRUE(bd.open());
        ASSERT_TRUE(QSqlQuery(bd).exec("CREATE TABLE clientes (nombre TEXT)"));
    }
    QSqlDatabase::removeDatabase("otra");
    const QByteArray otraAntes = leerBytes(otra);
    for (const auto& [fichero, apertura] : {std::pair{vacio, Registro::Apertura::SoloLectura},
                                            std::pair{otra, Registro::Apertura::SoloLectura},
                                            std::pair{otra, Registro::Apertura::Escritura}}) {
        const auto r = Registro::abrir(fichero, apertura);
        ASSERT_FALSE(r.ok()) << fichero.toStdString();
        EXPECT_EQ(r.mensaje(),
                  QString("«%1» no es un registro de movilant-lector: no tiene sus tablas.")
                      .arg(fichero));
    }
    EXPECT_EQ(QFileInfo(vacio).size(), 0);
    EXPECT_EQ(leerBytes(otra), otraAntes);

    const QString d = tmp.filePath("oficina.sqlite");
    anotar(d, enFichero(ImpresionSimulada().paginas(), "lunes.pdf"));
    const QByteArray antes = leerBytes(d);
    const auto consulta = Registro::abrir(d, Registro::Apertura::SoloLectura);
    ASSERT_TRUE(consulta.ok()) << consulta.mensaje().toStdString();
    EXPECT_TRUE(consulta.valor()->contenido().ok());
    EXPECT_FALSE(consulta.valor()->anotar(enFichero(otroSolicitante().paginas(), "martes.pdf"), {},
                                          kMomento));
    EXPECT_EQ(leerBytes(d), antes);
}

// Lo mismo contra un servidor PostgreSQL de verdad: uno para todos los casos, una base nueva
// para cada uno.
TEST(RegistroPostgresql, LecturasReimpresionesCortesYPuestosALaVez) {
    PostgresPrivado servidor;
    if (const QString f = servidor.falta(); !f.isEmpty())
        GTEST_SKIP() << "sin servidor PostgreSQL de prueba: " << f.toStdString();
    const QString e = servidor.arrancar();
    ASSERT_TRUE(e.isEmpty()) << e.toStdString();
    const NuevoRegistro nuevo = [&] {
        const QString d = servidor.baseNueva();
        EXPECT_FALSE(d.isEmpty()) << servidor.errores().toStdString();
        return d;
    };
    for (const auto& [que, caso] : kCasos) {
        SCOPED_TRACE(que);
        caso(nuevo);
    }
}

// La orden con un servidor de verdad: la clave dada en la consulta no sale en nada de lo que
// escribe, el «ya existe» de una tabla que otro puesto acaba de crear no llega al operador, y un
// puesto que solo puede leer lo sabe antes de leer el lote (y sí puede consultar).
TEST(RegistroPostgresql, LaOrdenNoEnsenaLaClaveNiAvisosYSabeAntesDeLeerSiPuedeEscribir) {
    PostgresPrivado servidor;
    if (const QString f = servidor.falta(); !f.isEmpty())
        GTEST_SKIP() << "sin servidor PostgreSQL de prueba: " << f.toStdString();
    ASSERT_EQ(servidor.arrancar(), QString());
    const auto xp = impresionReal(VarianteGenerador::XP);
    ASSERT_TRUE(xp.ok()) << xp.mensaje().toStdString();
    const QString d = servidor.baseNueva();
    ASSERT_FALSE(d.isEmpty()) << servidor.errores().toStdString();
    ASSERT_NO_FATAL_FAILURE(
        aMano(d, {"CREATE TABLE lector_codigos (huella TEXT PRIMARY KEY, codigo TEXT NOT NULL, "
                  "texto TEXT NOT NULL, fichero TEXT NOT NULL, pagina INTEGER NOT NULL, "
                  "lectura TEXT NOT NULL)"}));
    QTemporaryDir tmp;
    SalidaLector s = ejecutarLector(
        {"--registro", d + "&password=secreta", "-s", "uno", "--sin-progreso", xp.valor().pdf},
        tmp.path());
    EXPECT_EQ(s.estado, 0) << s.errores.toStdString();
    EXPECT_EQ(s.errores, QString());
    EXPECT_TRUE(s.salida.contains(
        QString("Anotado en el registro %1&password=***: 11 códigos nuevos, 0 ya estaban.").arg(d)))
        << s.salida.toStdString();
    EXPECT_FALSE((s.salida + s.errores).contains("secreta"));

    ASSERT_NO_FATAL_FAILURE(
        aMano(d, {"CREATE ROLE consulta LOGIN", "GRANT USAGE ON SCHEMA public TO consulta",
                  "GRANT SELECT ON ALL TABLES IN SCHEMA public TO consulta"}));
    const QString consulta = QString(d).replace("//movilant@", "//consulta@");
    s = ejecutarLector({"--registro", consulta, "-s", "dos", xp.valor().pdf}, tmp.path());
    EXPECT_EQ(s.estado, 2);
    EXPECT_EQ(s.salida, QString());
    EXPECT_TRUE(s.errores.startsWith(
        QString("movilant-lector: No se puede escribir en el registro «%1»: ").arg(consulta)))
        << s.errores.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("dos")));
    s = ejecutarLector({"estado", "--registro", consulta}, tmp.path());
    EXPECT_EQ(s.estado, 0) << s.errores.toStdString();
    EXPECT_TRUE(s.salida.contains("1 con su última impresión completa")) << s.salida.toStdString();
}

TEST(DestinoRegistro, FicheroOUriDePostgresql) {
    const struct {
        QString texto;
        QString controlador, base, servidor, usuario, clave;
        int puerto;
        QString opciones, descripcion, error;
    } casos[] = {
        {"oficina.sqlite", "QSQLITE", "oficina.sqlite", "", "", "", -1, "", "oficina.sqlite", ""},
        {"postgresql://movilant@/oficina?host=/tmp/pg&port=5433", "QPSQL", "oficina", "/tmp/pg",
         "movilant", "", 5433, "", "postgresql://movilant@/oficina?host=/tmp/pg&port=5433", ""},
        {"postgresql://ana:s%40creta@bd.oficina:5432/registro?sslmode=require&connect_timeout=5",
         "QPSQL", "registro", "bd.oficina", "ana", "s@creta", 5432,
         "sslmode=require;connect_timeout=5",
         "postgresql://ana:***@bd.oficina:5432/registro?sslmode=require&connect_timeout=5", ""},
        {"postgres://[::1]:6543/r", "QPSQL", "r", "::1", "", "", 6543, "",
         "postgres://[::1]:6543/r", ""},
        {"postgresql://%2Fvar%2Frun%2Fpostgresql/r", "QPSQL", "r", "/var/run/postgresql", "", "",
         -1, "", "postgresql://%2Fvar%2Frun%2Fpostgresql/r", ""},
        {"postgresql://u:secreta@h:99999/r", "", "", "", "", "", 0, "", "",
         "La dirección del registro «postgresql://u:***@h:99999/r» no vale: el puerto debe ser "
         "un número de 1 a 65535, no «99999»."},
        // La clave de la consulta también se tapa, se escriba como se escriba su nombre.
        {"postgresql://oficina@/db?host=/tmp/pg&password=clave&sslmode=disable", "QPSQL", "db",
         "/tmp/pg", "oficina", "clave", -1, "sslmode=disable",
         "postgresql://oficina@/db?host=/tmp/pg&password=***&sslmode=disable", ""},
        {"postgresql://ana:uno@h/db?PassWord=dos&pass%77ord=tres", "QPSQL", "db", "h", "ana",
         "tres", -1, "PassWord=dos", "postgresql://ana:***@h/db?PassWord=***&pass%77ord=***", ""},
        {"postgresql://u:se/creta@h/r", "", "", "", "", "", 0, "", "",
         "La dirección del registro «postgresql://u:***@h/r» no vale: una «/» del usuario o de "
         "la clave se escribe «%2F»."},
        {"postgresql://h/r?password=clave&x", "", "", "", "", "", 0, "", "",
         "La dirección del registro «postgresql://h/r?password=***&x» no vale: el parámetro «x» "
         "no tiene la forma nombre=valor."},
        {"postgresql://h/r?options=a;b", "", "", "", "", "", 0, "", "",
         "La dirección del registro «postgresql://h/r?options=a;b» no vale: el parámetro "
         "«options» lleva un «;»."},
        {"", "", "", "", "", "", 0, "", "", "Falta el fichero o la dirección del registro."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        const auto d = interpretarDestinoRegistro(c.texto);
        ASSERT_EQ(d.ok(), c.error.isEmpty()) << d.mensaje().toStdString();
        if (!d) {
            EXPECT_EQ(d.mensaje(), c.error);
            continue;
        }
        const DestinoRegistro& v = d.valor();
        EXPECT_EQ(QStringList({v.controlador, v.base, v.servidor, v.usuario, v.clave, v.opciones,
                               v.descripcion}),
                  QStringList({c.controlador, c.base, c.servidor, c.usuario, c.clave, c.opciones,
                               c.descripcion}));
        EXPECT_EQ(v.puerto, c.puerto);
    }
}

}  // namespace
