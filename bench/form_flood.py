#!/usr/bin/env python3
"""Resident memory of a running kelvra-server before, right after and 5 s after a burst of
large forms: 16 senders, each sending ROUNDS forms of 1 MiB on its own connection.

    bench/form_flood.py PORT PID [ROUNDS] [fields|value]

fields: 262,144 empty fields ("a&a&..."); value: a login form whose password is 1 MiB.
"""
import http.client
import sys
import threading
import time

port, pid = int(sys.argv[1]), int(sys.argv[2])
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 8
kind = sys.argv[4] if len(sys.argv) > 4 else "fields"
body = b"a&" * 262144 if kind == "fields" else b"user=x&password=" + b"a" * 1040000


def status(field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field):
                return int(line.split()[1])
    return -1


times = {}
lock = threading.Lock()


def sender():
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    for _ in range(rounds):
        start = time.time()
        connection.request("POST", "/User/userlogin/", body, {"Content-Type": "application/x-www-form-urlencoded"})
        reply = connection.getresponse()
        reply.read()
        with lock:
            times.setdefault(reply.status, []).append(time.time() - start)
        if reply.getheader("Connection", "") == "close":
            connection.close()
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60)


print(f"threads {status('Threads')}, resident before {status('VmRSS') // 1024} MiB")
start = time.time()
senders = [threading.Thread(target=sender) for _ in range(16)]
for s in senders:
    s.start()
for s in senders:
    s.join()
for code, spent in sorted(times.items()):
    spent.sort()
    print(f"status {code}: {len(spent)} answers, p50 {spent[len(spent) // 2]:.3f} s")
print(f"burst {time.time() - start:.2f} s, resident after {status('VmRSS') // 1024} MiB")
time.sleep(5)
print(f"resident 5 s later {status('VmRSS') // 1024} MiB")
