#include "../apoyo/PostgresPrivado.h"
#include "ImpresionSimulada.h"
#include "lectura/SalidaLectura.h"
#include "registro/DestinoRegistro.h"
#include "registro/EstadoRegistro.h"
#include "registro/Registro.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCryptographicHash>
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

AnotacionRegistro anotar(const QString& destino, const QVector<PaginaLeida>& paginas) {
    const auto r = abrir(destino);
    if (!r) return {};
    const auto a = r->anotar(paginas, kMomento);
    EXPECT_TRUE(a.ok()) << a.mensaje().toStdString();
    return a ? a.valor() : AnotacionRegistro{};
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
    const struct {
        const char* que;
        QVector<PaginaLeida> lote;
        bool correcto;
        QString exportada, enElResumen;
    } pasos[] = {
        {"reimpresión: vale la última", enFichero(reimpresa.paginas(), "miercoles.pdf"), true,
         "07/12/2026 12:30:00, 20 Vacantes",
         "impresión anterior, guardada aparte: la sustituye la del 07/12/2026 a las 12:30:00"},
        {"código ilegible", enFichero({ilegible}, "viernes.pdf"), false,
         "07/12/2026 12:30:00, 20 Vacantes", "código ilegible en fichero viernes.pdf, página 1"},
        {"el mismo fichero, ya legible", enFichero({yaLegible}, "viernes.pdf"), true,
         "07/12/2026 12:30:00, 20 Vacantes", "es la última de las 2 impresiones"},
        {"otra impresión, incompleta: se exporta la última completa",
         enFichero(sinLa8, "jueves.pdf"), false, "07/12/2026 12:30:00, 20 Vacantes",
         "es la última de las 3 impresiones"},
        {"la del año siguiente", enFichero(anoNuevo.paginas(), "enero.pdf"), true,
         "02/01/2027 08:00:00, 25 Vacantes", "es la última de las 4 impresiones"},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.que);
        anotar(d, p.lote);
        const Foto f = foto(d);
        EXPECT_EQ(f.correcto, p.correcto) << f.resumen.toStdString();
        EXPECT_EQ(f.exportadas, QStringList{p.exportada});
        EXPECT_TRUE(f.resumen.contains(p.enElResumen)) << f.resumen.toStdString();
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
            r.valor()->anotar(lote2, kMomento, [](int hechas, int total) {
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

// Dos puestos anotan a la vez lotes que comparten casi todo: nada se pierde y cada código queda
// una sola vez.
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
                                      kMomento);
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
    EXPECT_EQ(leidos, codigos(comunes) + codigos(propias[0]) + codigos(propias[1]));
    EXPECT_EQ(distintos.size(), leidos);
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

// Un registro tocado por otra herramienta: un base64 con saltos de línea se lee igual; una
// página en un estado que el lector no conoce se dice, con su estado y dónde está.
void unRegistroTocadoAManoSeLeeIgualODiceQueNo(const NuevoRegistro& nuevo) {
    const QString d = nuevo();
    anotar(d, enFichero(ImpresionSimulada().paginas(), "lunes.pdf"));
    const Foto antes = foto(d);
    ASSERT_TRUE(antes.correcto) << antes.resumen.toStdString();
    const auto destino = interpretarDestinoRegistro(d);
    ASSERT_TRUE(destino.ok()) << destino.mensaje().toStdString();
    const DestinoRegistro& v = destino.valor();
    auto aMano = [&](const QStringList& ordenes) {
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
            for (const QString& orden : ordenes)
                ASSERT_TRUE(q.exec(orden)) << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase("a mano");
    };
    // Cuatro caracteres de más (el largo sigue siendo múltiplo de 4) o uno solo.
    aMano(
        {"UPDATE lector_codigos SET codigo = SUBSTR(codigo, 1, 40) || '\r\n\r\n' || "
         "SUBSTR(codigo, 41) WHERE pagina % 2 = 0",
         "UPDATE lector_codigos SET codigo = SUBSTR(codigo, 1, 40) || '\n' || "
         "SUBSTR(codigo, 41) WHERE pagina % 2 = 1"});
    EXPECT_EQ(foto(d), antes);
    aMano({"UPDATE lector_paginas SET estado = 'rota' WHERE pagina = 2"});
    const auto paginas = abrir(d)->paginas();
    ASSERT_FALSE(paginas.ok());
    EXPECT_EQ(paginas.mensaje(),
              QString("El registro «%1» tiene una página en un estado desconocido («rota»): "
                      "fichero lunes.pdf, página 2.")
                  .arg(v.descripcion));
}

const std::pair<const char*, void (*)(const NuevoRegistro&)> kCasos[] = {
    {"tocado a mano", unRegistroTocadoAManoSeLeeIgualODiceQueNo},
    {"tres lecturas", tresLecturasCompletanDosSolicitudes},
    {"releer y reimpresiones", releerNoCambiaNadaYCadaImpresionVaAparte},
    {"corte", unCorteAMitadNoDejaNadaDeEsaLectura},
    {"dos puestos", dosPuestosALaVezNoPierdenNiRepitenNada},
    {"varios códigos en una página", variosCodigosEnUnaPaginaVanPorHuella},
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
