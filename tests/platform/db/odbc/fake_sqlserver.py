#!/usr/bin/env python3
"""A stand-in for SQL Server on loopback, speaking just enough TDS 7.4 for the FreeTDS ODBC driver:
pre-login and login, then canned answers to the SQL batches the data-layer tests send.
Prints its port on the first line of stdout; appends every batch it receives to the log file
given as the first argument (one per line, line breaks as blanks).

Answers by batch text:
  "WAITFOR ..."          no answer until the client gives up (attention), then the attention ack
  "PRINT '<text>' ..."   an informational message with the text, then done
  "RAISERROR ..."        error 208 "Invalid object name 'NaoExiste'." (class 16)
  "SELECT DB_NAME()"     one row: master
  "SELECT @@IDENTITY"    one row: 41
  "SELECT 1 AS um; ..."  two row results: (um int) 1 and (dois nvarchar) 'ção', with a count between
  anything else          done, 1 row affected
"""
import socketserver
import struct
import sys
import threading

LOG = open(sys.argv[1], "a", encoding="utf-8") if len(sys.argv) > 1 else None
LOCK = threading.Lock()


def ucs2(s):
    return s.encode("utf-16-le")


def b_varchar(s):
    return bytes([len(s)]) + ucs2(s)


def us_varchar(s):
    return struct.pack("<H", len(s)) + ucs2(s)


def packet(body, kind=0x04):
    return struct.pack(">BBHHBB", kind, 0x01, len(body) + 8, 0, 1, 0) + body


def done(status=0x0000, curcmd=0, count=0):
    return b"\xfd" + struct.pack("<HHQ", status, curcmd, count)


DONE_MORE, DONE_ERROR, DONE_COUNT, DONE_ATTN = 0x1, 0x2, 0x10, 0x20
COLLATION = bytes([0x09, 0x04, 0xD0, 0x00, 0x34])


def message(token, number, cls, text):
    body = struct.pack("<IBB", number, 1, cls) + us_varchar(text) + b_varchar("FAKE") + b_varchar("") + struct.pack("<I", 1)
    return bytes([token]) + struct.pack("<H", len(body)) + body


def int_column(name):
    return struct.pack("<IH", 0, 0x0001) + bytes([0x26, 4]) + b_varchar(name)


def nvarchar_column(name):
    return struct.pack("<IH", 0, 0x0001) + bytes([0xE7]) + struct.pack("<H", 200) + COLLATION + b_varchar(name)


def int_value(v):
    return bytes([4]) + struct.pack("<i", v)


def nvarchar_value(s):
    return struct.pack("<H", len(ucs2(s))) + ucs2(s)


def result(columns, rows, more=False):
    out = b"\x81" + struct.pack("<H", len(columns)) + b"".join(columns)
    for row in rows:
        out += b"\xd1" + b"".join(row)
    return out + done(DONE_COUNT | (DONE_MORE if more else 0), 0xC1, len(rows))


def prelogin_answer():
    options = [(0x00, struct.pack(">BBHH", 16, 0, 0, 0)), (0x01, b"\x02")]
    offset = len(options) * 5 + 1
    head, data = b"", b""
    for token, value in options:
        head += struct.pack(">BHH", token, offset + len(data), len(value))
        data += value
    return head + b"\xff" + data


def login_answer():
    env = b"\x01" + b_varchar("master") + b_varchar("")
    loginack = b"\x01" + bytes([0x74, 0x00, 0x00, 0x04]) + b_varchar("Microsoft SQL Server") + bytes([16, 0, 0, 0])
    return (b"\xe3" + struct.pack("<H", len(env)) + env +
            b"\xad" + struct.pack("<H", len(loginack)) + loginack + done())


def answer(sql):
    text = " ".join(sql.split())
    upper = text.upper()
    if upper.startswith("WAITFOR"):
        return None
    if upper.startswith("PRINT"):
        said = text[text.find("'") + 1:text.rfind("'")]
        return message(0xAB, 0, 0, said) + done()
    if upper.startswith("RAISERROR"):
        return message(0xAA, 208, 16, "Invalid object name 'NaoExiste'.") + done(DONE_ERROR)
    if upper == "SELECT DB_NAME()":
        return result([nvarchar_column("")], [[nvarchar_value("master")]])
    if upper == "SELECT @@IDENTITY":
        return result([int_column("")], [[int_value(41)]])
    if upper.startswith("SELECT 1 AS UM"):
        return (result([int_column("um")], [[int_value(1)]], more=True) +
                done(DONE_COUNT | DONE_MORE, 0xC3, 2) +
                result([nvarchar_column("dois")], [[nvarchar_value("ção")]]))
    return done(DONE_COUNT, 0xC3, 1)


class Handler(socketserver.BaseRequestHandler):
    def read_packet(self):
        head = self.recv_exact(8)
        if not head:
            return None, None
        kind, status, length = struct.unpack(">BBH", head[:4])
        body = self.recv_exact(length - 8)
        while not status & 0x01:  # a message split over several packets
            head = self.recv_exact(8)
            kind2, status, length = struct.unpack(">BBH", head[:4])
            body += self.recv_exact(length - 8)
        return kind, body

    def recv_exact(self, n):
        data = b""
        while len(data) < n:
            chunk = self.request.recv(n - len(data))
            if not chunk:
                return b""
            data += chunk
        return data

    def handle(self):
        while True:
            kind, body = self.read_packet()
            if kind is None:
                return
            if kind == 0x12:
                self.request.sendall(packet(prelogin_answer()))
            elif kind == 0x10:
                self.request.sendall(packet(login_answer()))
            elif kind == 0x06:
                self.request.sendall(packet(done(DONE_ATTN)))
            elif kind == 0x01:
                headers = struct.unpack("<I", body[:4])[0] if len(body) >= 4 else 0
                sql = body[headers:].decode("utf-16-le", "replace")
                if LOG:
                    with LOCK:
                        LOG.write(" ".join(sql.split()) + "\n")
                        LOG.flush()
                reply = answer(sql)
                if reply is not None:
                    self.request.sendall(packet(reply))
            else:
                self.request.sendall(packet(done()))


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


if __name__ == "__main__":
    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()
