#!/usr/bin/env python3
"""Prints a TCP port of the loopback interface that is free now, as the system chooses one. A
server started on it may still find it taken by then: its caller tries again on another.
  free_port.py             the port
  free_port.py --answers PORT
                           exits 0 where something listens on PORT, 1 where nothing does"""
import socket
import sys

if sys.argv[1:2] == ["--answers"]:
    with socket.socket() as probe:
        sys.exit(0 if probe.connect_ex(("127.0.0.1", int(sys.argv[2]))) == 0 else 1)
with socket.socket() as probe:
    probe.bind(("127.0.0.1", 0))
    print(probe.getsockname()[1])
