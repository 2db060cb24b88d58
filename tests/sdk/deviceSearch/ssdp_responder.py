"""A scripted SSDP responder for the device search tests.

Answers every M-SEARCH at once from its own address with the Location it is given, echoing the search
target, and right after that sends one alive advertisement for the same Location. Prints "ready" once it
listens, and runs until it is ended.
"""
import argparse
import socket

GROUP = "239.255.255.250"
PORT = 1900


def header(request, name):
    for line in request.split("\r\n")[1:]:
        key, _, value = line.partition(":")
        if key.strip().lower() == name:
            return value.strip()
    return ""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", required=True)
    parser.add_argument("--location", required=True)
    options = parser.parse_args()

    listener = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("", PORT))
    listener.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                        socket.inet_aton(GROUP) + socket.inet_aton(options.address))
    sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sender.bind((options.address, 0))
    sender.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(options.address))
    print("ready", flush=True)

    usn = "uuid:0badc0de-0000-4000-8000-000000000001"
    while True:
        data, peer = listener.recvfrom(8192)
        request = data.decode("latin-1")
        if not request.startswith("M-SEARCH"):
            continue
        target = header(request, "st")
        answer = ("HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=100\r\nEXT:\r\n"
                  f"LOCATION: {options.location}\r\nSERVER: Linux/6 UPnP/1.0 responder/1\r\n"
                  f"ST: {target}\r\nUSN: {usn}::{target}\r\n\r\n")
        sender.sendto(answer.encode("latin-1"), peer)
        alive = (f"NOTIFY * HTTP/1.1\r\nHOST: {GROUP}:{PORT}\r\nCACHE-CONTROL: max-age=100\r\n"
                 f"LOCATION: {options.location}\r\nNT: {target}\r\nNTS: ssdp:alive\r\n"
                 f"SERVER: Linux/6 UPnP/1.0 responder/1\r\nUSN: {usn}::{target}\r\n\r\n")
        sender.sendto(alive.encode("latin-1"), (GROUP, PORT))
        print("answered", peer[0], flush=True)


if __name__ == "__main__":
    main()
